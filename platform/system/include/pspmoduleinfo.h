// The module record and heap setting a handheld program declares once.
#pragma once

struct SceModuleInfo {
  const char* name;
  unsigned int attributes;
  unsigned char versionMajor;
  unsigned char versionMinor;
};

enum { PSP_MODULE_USER = 0 };

// The record a program declares; the desktop keeps it for the window title.
extern const SceModuleInfo module_info;
extern const int sce_newlib_heap_kb_size;

#define PSP_MODULE_INFO(name, attributes, major, minor) \
  const SceModuleInfo module_info = {name, attributes, major, minor}
#define PSP_HEAP_SIZE_KB(size_kb) const int sce_newlib_heap_kb_size = (size_kb)
