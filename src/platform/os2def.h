// Base types of the platform's programming interface: fixed-width words and
// handles as the module sees them.
#pragma once

#include <cstdint>

using UCHAR = std::uint8_t;
using CHAR = char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = ULONG;
using BYTE = std::uint8_t;

using PSZ = char*;
using PCSZ = const char*;
using PVOID = void*;

using HFILE = USHORT;
using SEL = USHORT;
using HMODULE = USHORT;

using HAB = ULONG;
using HWND = ULONG;
using HMQ = ULONG;

// BOOL is a 32-bit unsigned word, so another non-zero value counts as true in a condition yet does
// not equal TRUE.
constexpr BOOL TRUE = 1;
constexpr BOOL FALSE = 0;
// HWND, HAB and HMQ are all the same ULONG, so the compiler does not tell these handles apart.
constexpr HWND NULLHANDLE = 0;

// Error codes that the module relies on.
constexpr USHORT NO_ERROR = 0;
constexpr USHORT ERROR_FILE_NOT_FOUND = 2;
constexpr USHORT ERROR_PATH_NOT_FOUND = 3;
constexpr USHORT ERROR_TOO_MANY_OPEN_FILES = 4;
constexpr USHORT ERROR_ACCESS_DENIED = 5;
constexpr USHORT ERROR_INVALID_HANDLE = 6;
constexpr USHORT ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr USHORT ERROR_INVALID_DRIVE = 15;
constexpr USHORT ERROR_WRITE_FAULT = 29;
constexpr USHORT ERROR_READ_FAULT = 30;
constexpr USHORT ERROR_SHARING_VIOLATION = 32;
constexpr USHORT ERROR_FILE_EXISTS = 80;
constexpr USHORT ERROR_INVALID_PARAMETER = 87;
constexpr USHORT ERROR_OPEN_FAILED = 110;
constexpr USHORT ERROR_BUFFER_OVERFLOW = 111;
constexpr USHORT ERROR_DISK_FULL = 112;
constexpr USHORT ERROR_INVALID_NAME = 123;
constexpr USHORT ERROR_BAD_EXE_FORMAT = 193;
constexpr USHORT ERROR_FILENAME_EXCED_RANGE = 206;  // not an 8.3 name on a FAT drive
