// The entry's process-wide values for a configuration run: the arguments of
// the host, the loaded resources and the status texts, and the values that the
// main dialog hands to the save sequence. Not cleared between calls.
#pragma once

#include "platform/nls/bounded_text.h"
#include "platform/os2def.h"

struct StatusTexts {
  BoundedText<60> NotConfigured;  // string 4096
  BoundedText<60> Configured;     // string 4097
  BoundedText<60> Pending;        // string 4098
};

struct RunState {
  HAB AnchorBlock;
  HWND OwnerWindow;
  BoundedText<20> InstallDir;
  BoundedText<20> ProductDir;
  BoundedText<12> ProductDrive;
  BoundedText<100> ResourcePath;
  USHORT NetbiosAvailable;
  USHORT TcpipAvailable;
  USHORT TcpipExpected;
  USHORT Item212Configured;
  USHORT SettingsTouched;
  USHORT ExitCode;
  USHORT ReaderResult;
  USHORT TcpipProductUsable;
  USHORT LocalStartFlag;
  USHORT StartFileMode;
  HMODULE ResourceModule;
  HWND HelpInstance;
  StatusTexts Texts;
  SEL WorkSegments[2];
  BoundedText<10> TcpipProductDrive;
  BoundedText<80> TcpipProductDir;
};
