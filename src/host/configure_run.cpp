/*
 * Carries a configuration run from mounting the machine to the exit status. The transcript, the
 * front end and the module are set up in that order, and a failure in any of them ends the run
 * before the module is called. Then the entry is called in a loop; after each call the posted
 * messages are read for a hand-off, which may lead to another call in resume mode. A RunAborted
 * exception leaves the loop and gives the script exit status.
 */
#include "host/configure_run.h"

#include <unistd.h>

#include <memory>
#include <ostream>

#include "frontends/common/transcript.h"
#include "frontends/script/script.h"
#include "frontends/script/script_frontend.h"
#include "host/desktop_choice.h"
#include "host/error_frontend.h"
#include "host/frontend_modules.h"
#include "host/module_library.h"
#include "platform/kernel/machine.h"
#include "platform/pm/window_system.h"

namespace host {

namespace {

constexpr ULONG kHandOffA = 4102;
constexpr ULONG kHandOffB = 4144;
constexpr USHORT kResumeMode = 2;
constexpr HAB kAnchorBlock = 1;
// Stored in argument 9 before each call: the module writes only 0 or 1
// there, so this value left in place means it wrote nothing.
constexpr USHORT kNotWritten = 0xFFFF;

// Unmounts the machine and resets the window system however the run ends.
struct MachineSession {
  // RunConfigure declares its session before the module and the front end, so this runs after the
  // module is unloaded and the front end is gone.
  ~MachineSession() {
    pm::ResetWindowSystem();
    platform::UnmountMachine();
  }
};

bool OnTerminal() { return isatty(STDIN_FILENO) == 1 && isatty(STDOUT_FILENO) == 1; }

struct FrontEndChoice {
  std::unique_ptr<pm::FrontEnd> frontEnd;
  // Points into frontEnd, which owns the object.
  script::ScriptFrontEnd* scripted = nullptr;  // when it is the script front end
  std::string error;
};

// Contradictory options are turned down first; then a script wins, then a terminal, then a
// display, and ErrorFrontEnd is left when none of them can be used and no recording was asked for.
// With Automatic, no script, output in a pipe, a display set and the desktop module installed, the
// result is the deferred desktop front end.
FrontEndChoice ChooseFrontEnd(const ConfigureOptions& options, frontends::Transcript& transcript) {
  FrontEndChoice choice;
  const FrontEndKind asked = options.frontEnd;
  if (options.script && asked != FrontEndKind::Automatic && asked != FrontEndKind::Script) {
    choice.error = "--script plays its steps with the script front end, not another --frontend";
    return choice;
  }
  if (asked == FrontEndKind::Script && !options.script) {
    choice.error = "--frontend script needs --script FILE";
    return choice;
  }
  if (options.script) {
    if (options.record) {
      choice.error = "--record records a session on the terminal or the desktop, not a --script";
      return choice;
    }
    try {
      auto scripted = std::make_unique<script::ScriptFrontEnd>(script::ReadScript(*options.script),
                                                              transcript);
      // Taken before the move, which leaves scripted empty.
      choice.scripted = scripted.get();
      choice.frontEnd = std::move(scripted);
    } catch (const std::exception& e) {
      choice.error = e.what();
    }
    return choice;
  }
  frontends::FrontEndOptions shown;
  shown.recordFile = options.record;
  shown.transcript = &transcript;
  if (asked == FrontEndKind::Terminal && !OnTerminal()) {
    choice.error = "--frontend terminal needs standard input and output on a terminal";
    return choice;
  }
  if (asked == FrontEndKind::Terminal ||
      (asked == FrontEndKind::Automatic && OnTerminal() && FrontEndModuleInstalled("terminal"))) {
    // A module that is there but cannot be loaded is a broken installation.
    choice.frontEnd = OpenFrontEndModule("terminal", shown, &choice.error);
    // No front end and no error means that this terminal will not do: Automatic then goes on to
    // the desktop.
    if (!choice.error.empty()) return choice;
    if (!choice.frontEnd && asked == FrontEndKind::Terminal) {
      choice.error = "the terminal front end cannot run on this terminal (TERM)";
      return choice;
    }
  }
  if (asked == FrontEndKind::Desktop) {
    choice.frontEnd = OpenDesktopFrontEnd(shown, &choice.error);
    if (!choice.frontEnd) return choice;
  } else if (!choice.frontEnd && asked == FrontEndKind::Automatic && DisplaySet() &&
             FrontEndModuleInstalled("desktop")) {
    choice.frontEnd = DeferredDesktopFrontEnd(shown);
  }
  if (!choice.frontEnd) {
    if (options.record) {
      choice.error = "--record needs a terminal or a display";
      return choice;
    }
    choice.frontEnd = std::make_unique<ErrorFrontEnd>();
  }
  return choice;
}

}  // namespace

int RunConfigure(const ConfigureOptions& options, std::ostream& out, std::ostream& err) {
  if (std::string problem = platform::MountMachine(options.machine); !problem.empty()) {
    err << "kade: " << problem << "\n";
    return kExitUsage;
  }
  // From here on every return unmounts the machine.
  MachineSession session;

  std::unique_ptr<frontends::Transcript> transcript =
      options.transcript ? std::make_unique<frontends::Transcript>(*options.transcript)
                         : std::make_unique<frontends::Transcript>();
  if (!transcript->ok()) {
    err << "kade: cannot write the transcript " << options.transcript->string() << "\n";
    return kExitUsage;
  }

  FrontEndChoice choice = ChooseFrontEnd(options, *transcript);
  if (!choice.error.empty()) {
    err << "kade: " << choice.error << "\n";
    return kExitUsage;
  }

  ModuleLibrary module;
  if (std::string problem = module.Load(DefaultModuleFile()); !problem.empty()) {
    err << "kade: " << problem << "\n";
    return kExitCannotRun;
  }

  pm::HostFrame frame = pm::CreateHostFrame("kade");
  // The window system gets a bare pointer, so it is cleared on both ways out below before choice
  // is destroyed.
  pm::InstallFrontEnd(choice.frontEnd.get());
  const HWND owner = options.desktopOwner ? NULLHANDLE : frame.frame;

  try {
    USHORT mode = options.mode;
    for (;;) {
      // Set anew for each call, so a value from the call before cannot pass for this one's.
      USHORT touched = kNotWritten;
      USHORT result = module.entry()(kAnchorBlock, owner, options.installDir.c_str(),
                                     options.productDir.c_str(), options.netbios, options.tcpip,
                                     options.tcpipExpected, options.item212, &touched, mode);
      bool handedOff = false;
      for (const pm::PostedMessage& posted : pm::TakePostedMessages()) {
        transcript->Post(posted.message, posted.mp1, posted.mp2);
        if (posted.message == kHandOffA || posted.message == kHandOffB) {
          out << "handoff=" << posted.message << "\n";
          handedOff = true;
        }
      }
      out << "result=" << result << " touched=";
      if (touched == kNotWritten) out << "-";
      else out << touched;
      // endl flushes, so the line of a finished call is out before a resumed one starts.
      out << std::endl;
      // The loop ends with the first call that hands nothing off: one hand-off that is resumed and
      // then a plain ending give two result lines.
      if (!handedOff || options.onHandOff != OnHandOff::Resume) break;
      mode = kResumeMode;
    }
    if (choice.scripted) choice.scripted->CheckAllStepsTaken();
  } catch (const pm::RunAborted& aborted) {
    pm::InstallFrontEnd(nullptr);
    out.flush();
    err << "kade: " << aborted.what() << "\n";
    return kExitScript;
  }
  pm::InstallFrontEnd(nullptr);
  return kExitDone;
}

}  // namespace host
