# 64-bit ARM Linux (handhelds, single-board computers) with Debian's cross compiler and the arm64
# multiarch libraries (scripts/install-deps --arm64). The programs it builds run here under
# qemu-aarch64: ctest, and the tests that start the game, go through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Reads only the arm64 .pc files.
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")

# The arm64 libraries sit beside the machine's own under /usr: look for them there, and for the
# programs the build runs (gzip, desktop-file-validate) among the machine's.
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)

# The programs load the arm64 multiarch libraries, C library included, as on an arm64 Debian. Not
# the cross compiler's own (qemu's -L /usr/aarch64-linux-gnu): its older C library beside the
# multiarch SDL2 leaves SDL_mixer's audio thread spinning for ever.
find_program(ROTFALL_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ROTFALL_QEMU_AARCH64})
