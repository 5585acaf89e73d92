#include "image_header.h"

#include <algorithm>
#include <array>

namespace ge {
namespace {

constexpr std::array<uint8_t, 8> kPngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<uint8_t, 2> kJpegSignature = {0xff, 0xd8};
constexpr std::array<uint8_t, 2> kBmpSignature = {'B', 'M'};

template <size_t N>
bool startsWith(std::span<const uint8_t> bytes, const std::array<uint8_t, N>& signature) {
  return bytes.size() >= N && std::equal(signature.begin(), signature.end(), bytes.begin());
}

// Little- and big-endian unsigned fields; the caller has checked the bytes are there.
uint32_t le(std::span<const uint8_t> bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = value << 8 | bytes[at + i];
  return value;
}
uint32_t be(std::span<const uint8_t> bytes, size_t at, int size) {
  uint32_t value = 0;
  for (int i = 0; i < size; ++i) value = value << 8 | bytes[at + i];
  return value;
}

// The IHDR chunk must come first: width and height follow its length and type.
std::optional<DeclaredSize> pngSize(std::span<const uint8_t> bytes) {
  constexpr size_t kWidthAt = 16, kHeightAt = 20;
  if (bytes.size() < kHeightAt + 4) return std::nullopt;
  return DeclaredSize{be(bytes, kWidthAt, 4), be(bytes, kHeightAt, 4)};
}

bool isFrameHeader(uint8_t marker) {
  // SOF0 to SOF15, less DHT (C4), JPG (C8) and DAC (CC), which share the range.
  return marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc;
}

bool standsAlone(uint8_t marker) {
  return marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8);  // TEM, RSTn, SOI
}

// Walks the segments before the image data to the frame header.
std::optional<DeclaredSize> jpegSize(std::span<const uint8_t> bytes) {
  constexpr uint8_t kStartOfScan = 0xda, kEndOfImage = 0xd9;
  size_t at = kJpegSignature.size();
  for (;;) {
    while (at < bytes.size() && bytes[at] != 0xff) ++at;  // stray bytes before a marker
    while (at < bytes.size() && bytes[at] == 0xff) ++at;  // fill bytes
    if (at >= bytes.size()) return std::nullopt;
    const uint8_t marker = bytes[at++];
    if (standsAlone(marker)) continue;
    if (marker == kStartOfScan || marker == kEndOfImage) return std::nullopt;
    if (at + 2 > bytes.size()) return std::nullopt;
    const uint32_t length = be(bytes, at, 2);
    if (isFrameHeader(marker)) {
      // Length, sample precision, then height and width.
      if (at + 7 > bytes.size()) return std::nullopt;
      return DeclaredSize{be(bytes, at + 5, 2), be(bytes, at + 3, 2)};
    }
    if (length < 2) return std::nullopt;
    at += length;
  }
}

// The old OS/2 header holds 16-bit sizes; every later one signed 32-bit, a negative height
// meaning rows from the top.
std::optional<DeclaredSize> bmpSize(std::span<const uint8_t> bytes) {
  constexpr size_t kInfoSizeAt = 14, kSizeAt = 18;
  constexpr uint32_t kCoreHeaderSize = 12;
  if (bytes.size() < kSizeAt + 4) return std::nullopt;
  if (le(bytes, kInfoSizeAt, 4) == kCoreHeaderSize)
    return DeclaredSize{le(bytes, kSizeAt, 2), le(bytes, kSizeAt + 2, 2)};
  if (bytes.size() < kSizeAt + 8) return std::nullopt;
  const auto width = static_cast<int32_t>(le(bytes, kSizeAt, 4));
  const auto height = static_cast<int32_t>(le(bytes, kSizeAt + 4, 4));
  return DeclaredSize{width < 0 ? -int64_t{width} : width, height < 0 ? -int64_t{height} : height};
}

constexpr size_t kTgaHeaderSize = 18;

bool isTgaHeader(std::span<const uint8_t> bytes) {
  constexpr size_t kColourMapAt = 1, kTypeAt = 2, kDepthAt = 16;
  if (bytes.size() < kTgaHeaderSize || bytes[kColourMapAt] > 1) return false;
  constexpr std::array<uint8_t, 6> kTypes = {1, 2, 3, 9, 10, 11};  // mapped, true, grey; RLE too
  constexpr std::array<uint8_t, 5> kDepths = {8, 15, 16, 24, 32};
  return std::find(kTypes.begin(), kTypes.end(), bytes[kTypeAt]) != kTypes.end() &&
         std::find(kDepths.begin(), kDepths.end(), bytes[kDepthAt]) != kDepths.end();
}

std::optional<DeclaredSize> tgaSize(std::span<const uint8_t> bytes) {
  constexpr size_t kWidthAt = 12;
  if (bytes.size() < kTgaHeaderSize) return std::nullopt;
  return DeclaredSize{le(bytes, kWidthAt, 2), le(bytes, kWidthAt + 2, 2)};
}

uint64_t bytesFor(uint64_t bits) {
  return (bits + 7) / 8;
}

// The header, the image id and the colour map come before the pixels.
bool tgaHoldsItsPixels(std::span<const uint8_t> bytes, uint64_t pixels) {
  constexpr size_t kIdLengthAt = 0, kTypeAt = 2, kMapLengthAt = 5, kMapDepthAt = 7, kDepthAt = 16;
  constexpr uint8_t kFirstRunLengthType = 9;
  constexpr uint64_t kLongestRun = 128;
  const uint64_t map = le(bytes, kMapLengthAt, 2) * bytesFor(bytes[kMapDepthAt]);
  const uint64_t before = kTgaHeaderSize + bytes[kIdLengthAt] + map;
  const uint64_t perPixel = bytesFor(bytes[kDepthAt]);
  // A run-length packet is a count byte and one pixel for up to 128 pixels.
  const uint64_t least = bytes[kTypeAt] >= kFirstRunLengthType
                             ? (pixels + kLongestRun - 1) / kLongestRun * (1 + perPixel)
                             : pixels * perPixel;
  return bytes.size() >= before + least;
}

bool bmpHoldsItsPixels(std::span<const uint8_t> bytes, const DeclaredSize& size) {
  constexpr size_t kDataAt = 10, kInfoSizeAt = 14, kDepthAt = 28, kCompressionAt = 30;
  constexpr uint32_t kInfoHeaderSize = 40, kUncompressed = 0;
  if (bytes.size() < kCompressionAt + 4 || le(bytes, kInfoSizeAt, 4) < kInfoHeaderSize ||
      le(bytes, kCompressionAt, 4) != kUncompressed) {
    return true;  // the old header, or compressed rows: the decoder tells
  }
  const uint64_t row = (le(bytes, kDepthAt, 2) * static_cast<uint64_t>(size.width) + 31) / 32 * 4;
  return bytes.size() >= le(bytes, kDataAt, 4) + row * static_cast<uint64_t>(size.height);
}

}  // namespace

bool holdsItsPixels(ImageFormat format, std::span<const uint8_t> bytes, const DeclaredSize& size) {
  const auto pixels = static_cast<uint64_t>(size.width) * static_cast<uint64_t>(size.height);
  switch (format) {
    case ImageFormat::Tga:
      return tgaHoldsItsPixels(bytes, pixels);
    case ImageFormat::Bmp:
      return bmpHoldsItsPixels(bytes, size);
    case ImageFormat::Png:
    case ImageFormat::Jpeg:
      return true;
  }
  return true;
}

std::optional<ImageFormat> formatOf(std::span<const uint8_t> bytes) {
  if (startsWith(bytes, kPngSignature)) return ImageFormat::Png;
  if (startsWith(bytes, kJpegSignature)) return ImageFormat::Jpeg;
  if (startsWith(bytes, kBmpSignature)) return ImageFormat::Bmp;
  if (isTgaHeader(bytes)) return ImageFormat::Tga;
  return std::nullopt;
}

std::optional<DeclaredSize> declaredSize(ImageFormat format, std::span<const uint8_t> bytes) {
  switch (format) {
    case ImageFormat::Png:
      return pngSize(bytes);
    case ImageFormat::Jpeg:
      return jpegSize(bytes);
    case ImageFormat::Bmp:
      return bmpSize(bytes);
    case ImageFormat::Tga:
      return tgaSize(bytes);
  }
  return std::nullopt;
}

}  // namespace ge
