// A small world for window-system tests: a resource module registered
// directly (no files), a front end that plays a queue of user events and
// records what it was told, and a dialog procedure that records every
// message and hands WM_INITDLG and WM_COMMAND to the test.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/pm/frontend.h"
#include "platform/pm/pmwin.h"
#include "platform/pm/resource_module.h"
#include "platform/pm/window_system.h"
#include "support/fake_front_ends.h"

namespace pmtest {

// Dialog 500: every control kind once, with a group of three radio buttons
// (20, 21, 22) followed by a second group (23).
constexpr ULONG kDialog = 500;
constexpr ULONG kSecondDialog = 510;  // only an OK and a Cancel button
enum : ULONG {
  kStatic = 10,
  kOk = DID_OK,
  kCancel = DID_CANCEL,
  kPush = 11,
  kHiddenPush = 12,
  kDisabledPush = 13,
  kRadioA = 20,
  kRadioB = 21,
  kRadioC = 22,
  kRadioOther = 23,
  kCheck = 30,
  kEntry = 40,
  kLimitedEntry = 41,
  kList = 50,
  kSpin = 60,
  kLimitedSpin = 61,
  kCombo = 70,
};

pm::ResourceModule TestModule();

struct ReceivedMessage {
  ULONG message;
  MPARAM mp1;
  MPARAM mp2;
};

using kadetest::RecordingFrontEnd;

pm::UserEvent Press(ULONG id);
pm::UserEvent Click(ULONG id);
pm::UserEvent Type(ULONG id, std::string text);
pm::UserEvent Select(ULONG id, LONG n);
pm::UserEvent Spin(ULONG id, LONG n);
pm::UserEvent Close();
pm::UserEvent Help();
pm::UserEvent Escape();

// Resets the window system, registers TestModule() and installs the front end.
class WindowSystemTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs dialog `id` with the recording procedure; `onInit` runs at
  // WM_INITDLG and `onCommand` at every WM_COMMAND (the default dialog
  // procedure handles the others, and WM_COMMAND when onCommand is empty).
  ULONG Run(ULONG id = kDialog, void* params = nullptr);

  // Runs `body` on dialog 500 at WM_INITDLG, then dismisses it.
  void WithDialog(const std::function<void(HWND)>& body);

  HWND Item(HWND dialog, ULONG id) { return WinWindowFromID(dialog, id); }
  MRESULT Send(HWND dialog, ULONG id, ULONG message, MPARAM mp1 = 0, MPARAM mp2 = 0) {
    return WinSendDlgItemMsg(dialog, id, message, mp1, mp2);
  }

  RecordingFrontEnd frontEnd;
  HMODULE module = 0;

 public:
  pm::HostFrame host;

  // Shared with the procedure, which cannot capture.
  static inline std::function<void(HWND, MPARAM)> onInit;
  static inline std::function<void(HWND, ULONG)> onCommand;
  static inline std::vector<ReceivedMessage> received;
  static MRESULT RecordingProc(HWND dialog, ULONG message, MPARAM mp1, MPARAM mp2);
};

}  // namespace pmtest
