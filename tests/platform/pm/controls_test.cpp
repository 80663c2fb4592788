// Controls answering their own messages.
#include <cstring>

#include <gmock/gmock.h>

#include "pm_fixture.h"

namespace pmtest {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class ControlsTest : public WindowSystemTest {};

// Returns the codes one control sent to its owner, in order of arrival. WM_CONTROL carries the
// control's id in the low half of mp1 and the code in the high half.
std::vector<USHORT> Notifications(ULONG control) {
  std::vector<USHORT> codes;
  for (const ReceivedMessage& m : WindowSystemTest::received) {
    if (m.message == WM_CONTROL && SHORT1FROMMP(m.mp1) == control) codes.push_back(SHORT2FROMMP(m.mp1));
  }
  return codes;
}

// ---- Buttons -----------------------------------------------------------------

TEST_F(ControlsTest, CheckStateMessagesOfEachButtonKind) {
  struct Case {
    ULONG id;
    MRESULT previous;  // BM_SETCHECK 1 answers the state before
    MRESULT queried;   // BM_QUERYCHECK afterwards
  };
  const Case cases[] = {
      {kRadioB, 0, 1}, {kCheck, 0, 1}, {kPush, 0, 0},  // a push button has no check state
  };
  WithDialog([&](HWND d) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.id);
      EXPECT_EQ(Send(d, c.id, BM_SETCHECK, 1), c.previous);
      EXPECT_EQ(Send(d, c.id, BM_QUERYCHECK), c.queried);
      // Setting the check answers the state it replaces, so clearing it must answer what the query
      // has just shown: 1 for the radio button and the check box, 0 for the push button.
      EXPECT_EQ(Send(d, c.id, BM_SETCHECK, 0), c.queried);
    }
  });
}

// BM_SETCHECK changes only the button it is sent to, so two radio buttons of one group can be
// checked together. Keeping a single one checked is the work of a click.
TEST_F(ControlsTest, SettingACheckLeavesTheRestOfTheGroupAlone) {
  WithDialog([&](HWND d) {
    Send(d, kRadioA, BM_SETCHECK, 1);
    Send(d, kRadioB, BM_SETCHECK, 1);
    EXPECT_EQ(Send(d, kRadioA, BM_QUERYCHECK), 1u);
    EXPECT_EQ(Send(d, kRadioB, BM_QUERYCHECK), 1u);
  });
}

TEST_F(ControlsTest, ClickingARadioButtonChecksOnlyItInItsGroupAndNotifies) {
  struct Case {
    ULONG clicked;
    std::vector<MRESULT> checks;  // A, B, C, Other after the click
  };
  // B and Other are checked before each click. Clicking C clears B and gives 0, 0, 1, while Other
  // keeps its 1. Clicking B, which is already checked, leaves it checked and still notifies.
  const Case cases[] = {
      {kRadioA, {1, 0, 0, 1}},
      {kRadioC, {0, 0, 1, 1}},
      {kRadioB, {0, 1, 0, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicked);
    // Starts each case with an empty record, so the one BN_CLICKED expected below belongs to this
    // dialog.
    received.clear();
    WithDialog([&](HWND d) {
      Send(d, kRadioB, BM_SETCHECK, 1);
      Send(d, kRadioOther, BM_SETCHECK, 1);  // another group: never touched
      Send(d, c.clicked, BM_CLICK);
      std::vector<MRESULT> checks;
      for (ULONG id : {kRadioA, kRadioB, kRadioC, kRadioOther}) checks.push_back(Send(d, id, BM_QUERYCHECK));
      EXPECT_EQ(checks, c.checks);
    });
    EXPECT_THAT(Notifications(c.clicked), ElementsAre(BN_CLICKED));
  }
}

TEST_F(ControlsTest, ClickingACheckBoxTogglesItAndNotifiesEachTime) {
  WithDialog([&](HWND d) {
    Send(d, kCheck, BM_CLICK);
    EXPECT_EQ(Send(d, kCheck, BM_QUERYCHECK), 1u);
    Send(d, kCheck, BM_CLICK);
    EXPECT_EQ(Send(d, kCheck, BM_QUERYCHECK), 0u);
  });
  EXPECT_THAT(Notifications(kCheck), ElementsAre(BN_CLICKED, BN_CLICKED));
}

TEST_F(ControlsTest, ClickingAPushButtonSendsItsCommand) {
  std::vector<ULONG> commands;
  onCommand = [&](HWND d, ULONG id) {
    commands.push_back(id);
    // Only kOk ends the dialog. The command of kPush is just noted, so the second click still
    // finds the dialog there, and the 7 given here is what Run returns.
    if (id == kOk) WinDismissDlg(d, 7);
  };
  onInit = [&](HWND d, MPARAM) {
    Send(d, kPush, BM_CLICK);
    Send(d, kOk, BM_CLICK);
  };
  EXPECT_EQ(Run(), 7u);
  EXPECT_THAT(commands, ElementsAre(kPush, kOk));
  for (const ReceivedMessage& m : received) {
    if (m.message == WM_COMMAND) {
      // The low half of mp2 tells where a command came from, and a click sent by message has to
      // count as the button's own.
      EXPECT_EQ(SHORT1FROMMP(m.mp2), CMDSRC_PUSHBUTTON);
    }
  }
}

// ---- Entry fields --------------------------------------------------------------

TEST_F(ControlsTest, EntryFieldTextKeepsToItsTextLimit) {
  struct Case {
    ULONG id;
    LONG newLimit;  // 0: keep the template's
    std::string set;
    std::string kept;
  };
  const std::string forty(40, 'x');
  // The default limit cuts forty characters to 32, and the template of kLimitedEntry allows four,
  // so "1500x" becomes "1500". A limit set by message can go above the default, as 60 does, or
  // below it, as 2 does.
  const Case cases[] = {
      {kEntry, 0, forty, std::string(32, 'x')},  // the default limit
      {kLimitedEntry, 0, "1500x", "1500"},
      {kEntry, 60, forty, forty},
      {kEntry, 2, "123", "12"},
      {kLimitedEntry, 0, "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    WithDialog([&](HWND d) {
      if (c.newLimit) {
        EXPECT_EQ(Send(d, c.id, EM_SETTEXTLIMIT, MPFROMSHORT(static_cast<USHORT>(c.newLimit))), TRUE);
      }
      // The text goes in after the limit is set, and what does not fit is dropped from its end.
      WinSetDlgItemText(d, c.id, c.set.c_str());
      char buffer[100];
      EXPECT_EQ(WinQueryDlgItemText(d, c.id, sizeof buffer, buffer), c.kept.size());
      EXPECT_EQ(buffer, c.kept);
      // The length does not count the terminating zero, so it equals the number of characters
      // copied above.
      EXPECT_EQ(WinQueryWindowTextLength(Item(d, c.id)), static_cast<LONG>(c.kept.size()));
    });
  }
}

TEST_F(ControlsTest, QueriedTextIsCutToTheBuffer) {
  WithDialog([&](HWND d) {
    WinSetDlgItemText(d, kEntry, "10.1.1.5");
    char buffer[5];
    std::memset(buffer, '?', sizeof buffer);
    EXPECT_EQ(WinQueryWindowText(Item(d, kEntry), sizeof buffer, buffer), 4);
    EXPECT_STREQ(buffer, "10.1");
    // No control has this id. The call must still empty the buffer, which holds "10.1" from the
    // query before.
    EXPECT_EQ(WinQueryDlgItemText(d, 999, sizeof buffer, buffer), 0u);
    EXPECT_STREQ(buffer, "");
  });
}

TEST_F(ControlsTest, TypingObeysTheTextLimitAndNotifies) {
  // The front end plays these events in order: six characters into a field that takes four, a text
  // for the combination box, and the press that leads to onCommand.
  frontEnd.events = {Type(kLimitedEntry, "123456"), Type(kCombo, "inet"), Press(kOk)};
  std::string typed;
  onCommand = [&](HWND d, ULONG id) {
    char buffer[20];
    // The field is read before the dialog is dismissed, while its window still exists.
    WinQueryDlgItemText(d, kLimitedEntry, sizeof buffer, buffer);
    typed = buffer;
    WinDismissDlg(d, id);
  };
  Run();
  EXPECT_EQ(typed, "1234");
  // One typing event gives one notification, not one for each character. A combination box reports
  // the same change under a code of its own.
  EXPECT_THAT(Notifications(kLimitedEntry), ElementsAre(EN_CHANGE));
  EXPECT_THAT(Notifications(kCombo), ElementsAre(CBN_EFCHANGE));
}

// A field takes no control character but the tab, whatever a script or a
// paste gives it: a line end or Ctrl-Z would split the line it is written to.
TEST_F(ControlsTest, TypingLeavesOutControlCharactersButTheTab) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  // The second text loses its carriage return, line feed and Ctrl-Z and is kept as "domain". 0x82
  // is a letter and not a control character, so it stays.
  const Case cases[] = {
      {"x\ny", "xy"}, {"do\r\nmain\x1a", "domain"}, {"\t7", "\t7"}, {"\x01\x1f\x1b", ""}, {"caf\x82", "caf\x82"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    frontEnd.events = {Type(kCombo, c.typed), Press(kOk)};
    std::string kept;
    onCommand = [&](HWND d, ULONG id) {
      char buffer[20];
      WinQueryDlgItemText(d, kCombo, sizeof buffer, buffer);
      kept = buffer;
      WinDismissDlg(d, id);
    };
    Run();
    EXPECT_EQ(kept, c.kept);
  }
}

// ---- List boxes and the list of combination boxes --------------------------------

struct ListOp {
  ULONG message;
  // An item index or one of the LIT_ values. It is sent as mp1 even with messages that have no use
  // for an index.
  LONG index;
  const char* text;  // LM_INSERTITEM, LM_SETITEMTEXT; "select" flag for LM_SELECTITEM when non-null
  // The expected answer. Its meaning depends on the message: an index, a count, a length or TRUE
  // and FALSE.
  LONG result;
};

// The operations run in order on the empty list of a new dialog. The items and the selection
// describe the list after the last of them.
struct ListCase {
  const char* name;
  std::vector<ListOp> ops;
  std::vector<std::string> items;
  LONG selection;
};

// Narrows the index to 16 bits without a sign extension into the high half: -1 travels as 0xFFFF
// in the low half of the parameter.
MPARAM IndexParam(LONG index) { return MPFROMSHORT(static_cast<USHORT>(static_cast<SHORT>(index))); }

// Sends one operation and checks its answer. What mp2 holds depends on the message: the text
// pointer for inserting and setting text, a flag for selecting, and 0 for the rest.
void Apply(HWND list, const ListOp& op) {
  MPARAM mp2 = 0;
  if (op.message == LM_INSERTITEM || op.message == LM_SETITEMTEXT) mp2 = MPFROMP(op.text);
  if (op.message == LM_SELECTITEM) mp2 = op.text ? TRUE : FALSE;
  MRESULT result = WinSendMsg(list, op.message, IndexParam(op.index), mp2);
  EXPECT_EQ(LONGFROMMR(result), op.result) << "message " << std::hex << op.message << " index " << std::dec << op.index;
}

// Only the fact that it is not null counts: Apply turns it into TRUE for LM_SELECTITEM, and a null
// pointer into FALSE.
const char* const kOn = "select";

// Inserting answers the new item's index and deleting the number of items left, so deleting the
// missing item 3 from a list of one answers 1. The selection stays with its item: with "b"
// selected at 1, inserting "z" at 0 moves it to 2, and deleting "a" moves it to 0.
// LM_QUERYSELECTION looks after the given index, so from 0 it finds item 1 and from 1 it finds
// none.
const ListCase kListCases[] = {
    {"append with LIT_END",
     {{LM_INSERTITEM, LIT_END, "a", 0}, {LM_INSERTITEM, LIT_END, "b", 1}, {LM_QUERYITEMCOUNT, 0, nullptr, 2}},
     {"a", "b"},
     LIT_NONE},
    {"insert before, and past the end appends",
     {{LM_INSERTITEM, LIT_END, "b", 0}, {LM_INSERTITEM, 0, "a", 0}, {LM_INSERTITEM, 7, "c", 2}},
     {"a", "b", "c"},
     LIT_NONE},
    {"insertion before the selection moves it",
     {{LM_INSERTITEM, LIT_END, "a", 0},
      {LM_INSERTITEM, LIT_END, "b", 1},
      {LM_SELECTITEM, 1, kOn, TRUE},
      {LM_INSERTITEM, 0, "z", 0},
      {LM_QUERYSELECTION, LIT_FIRST, nullptr, 2}},
     {"z", "a", "b"},
     2},
    {"deleting the selected item leaves none selected",
     {{LM_INSERTITEM, LIT_END, "a", 0},
      {LM_INSERTITEM, LIT_END, "b", 1},
      {LM_SELECTITEM, 1, kOn, TRUE},
      {LM_DELETEITEM, 1, nullptr, 1},
      {LM_QUERYSELECTION, LIT_FIRST, nullptr, LIT_NONE}},
     {"a"},
     LIT_NONE},
    {"deleting before the selection moves it",
     {{LM_INSERTITEM, LIT_END, "a", 0},
      {LM_INSERTITEM, LIT_END, "b", 1},
      {LM_SELECTITEM, 1, kOn, TRUE},
      {LM_DELETEITEM, 0, nullptr, 1}},
     {"b"},
     0},
    {"deleting a missing item changes nothing",
     {{LM_INSERTITEM, LIT_END, "a", 0}, {LM_DELETEITEM, 3, nullptr, 1}},
     {"a"},
     LIT_NONE},
    {"delete all",
     {{LM_INSERTITEM, LIT_END, "a", 0},
      {LM_SELECTITEM, 0, kOn, TRUE},
      {LM_DELETEALL, 0, nullptr, TRUE},
      {LM_QUERYITEMCOUNT, 0, nullptr, 0}},
     {},
     LIT_NONE},
    {"selecting a missing item fails and keeps the selection",
     {{LM_INSERTITEM, LIT_END, "a", 0}, {LM_SELECTITEM, 0, kOn, TRUE}, {LM_SELECTITEM, 1, kOn, FALSE}},
     {"a"},
     0},
    {"LIT_NONE and deselecting clear the selection",
     {{LM_INSERTITEM, LIT_END, "a", 0},
      {LM_INSERTITEM, LIT_END, "b", 1},
      {LM_SELECTITEM, 0, kOn, TRUE},
      {LM_SELECTITEM, LIT_NONE, nullptr, TRUE},
      {LM_SELECTITEM, 1, kOn, TRUE},
      {LM_SELECTITEM, 1, nullptr, TRUE}},
     {"a", "b"},
     LIT_NONE},
    {"the selection after a start index",
     {{LM_INSERTITEM, LIT_END, "a", 0},
      {LM_INSERTITEM, LIT_END, "b", 1},
      {LM_SELECTITEM, 1, kOn, TRUE},
      {LM_QUERYSELECTION, 0, nullptr, 1},
      {LM_QUERYSELECTION, 1, nullptr, LIT_NONE}},
     {"a", "b"},
     1},
    {"set item text",
     {{LM_INSERTITEM, LIT_END, "a", 0},
      {LM_SETITEMTEXT, 0, "x", TRUE},
      {LM_SETITEMTEXT, 1, "y", FALSE},
      {LM_QUERYITEMTEXTLENGTH, 0, nullptr, 1}},
     {"x"},
     LIT_NONE},
};

TEST_F(ControlsTest, ListBoxAndComboBoxListsAnswerListMessages) {
  for (ULONG id : {kList, kCombo}) {
    for (const ListCase& c : kListCases) {
      SCOPED_TRACE(std::string(c.name) + (id == kCombo ? " (combination box)" : ""));
      WithDialog([&](HWND d) {
        for (const ListOp& op : c.ops) Apply(Item(d, id), op);
        // Reads the final state without list messages, so a wrong list cannot be hidden by an
        // equally wrong answer.
        auto state = pm::QueryControl(d, id);
        // A failure here leaves only the lambda, so the remaining cases still run.
        ASSERT_TRUE(state);
        EXPECT_THAT(state->items, ElementsAreArray(c.items));
        EXPECT_EQ(state->selection, c.selection);
      });
    }
  }
}

// Callers take the answer either as a LONG or as its low half. A result with only the low 16 bits
// set would read as 65535 in the first form and not as LIT_NONE, so both are checked.
TEST_F(ControlsTest, NoSelectionReadsAsLitNoneWhicheverHalfIsTaken) {
  WithDialog([&](HWND d) {
    MRESULT r = Send(d, kList, LM_QUERYSELECTION, IndexParam(LIT_FIRST));
    EXPECT_EQ(LONGFROMMR(r), LIT_NONE);
    EXPECT_EQ(SHORT1FROMMR(r), LIT_NONE);
  });
}

TEST_F(ControlsTest, ItemTextIsCutToTheBufferAndAMissingItemReadsEmpty) {
  struct Case {
    LONG index;
    USHORT size;
    LONG length;
    const char* text;
  };
  // The size counts the terminating zero, so a buffer of 4 takes "LAN" and the answer is 3. An
  // index past the end and a negative one both give an empty text.
  const Case cases[] = {
      {0, 80, 13, "LAN Adapter 0"},
      {0, 4, 3, "LAN"},
      {1, 80, 0, ""},  // past the end
      {-1, 80, 0, ""},
  };
  WithDialog([&](HWND d) {
    Send(d, kList, LM_INSERTITEM, IndexParam(LIT_END), MPFROMP("LAN Adapter 0"));
    for (const Case& c : cases) {
      SCOPED_TRACE(c.index);
      char buffer[100];
      std::memset(buffer, '?', sizeof buffer);
      // The low half of mp1 is the item and the high half the size of the buffer that mp2 points
      // to.
      MRESULT r = Send(d, kList, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(c.index), c.size), MPFROMP(buffer));
      EXPECT_EQ(LONGFROMMR(r), c.length);
      EXPECT_STREQ(buffer, c.text);
    }
  });
}

TEST_F(ControlsTest, SelectingNotifiesTheOwnerAndAComboBoxShowsTheItem) {
  std::string comboText;
  WithDialog([&](HWND d) {
    for (ULONG id : {kList, kCombo}) {
      Send(d, id, LM_INSERTITEM, IndexParam(LIT_END), MPFROMP("nb"));
      Send(d, id, LM_INSERTITEM, IndexParam(LIT_END), MPFROMP("inet"));
      Send(d, id, LM_SELECTITEM, IndexParam(1), TRUE);
      Send(d, id, LM_SELECTITEM, IndexParam(LIT_NONE), FALSE);  // clearing tells nobody
    }
    char buffer[20];
    // Read after the selection was cleared, so this also shows that the field keeps the text of
    // the item selected last.
    WinQueryDlgItemText(d, kCombo, sizeof buffer, buffer);
    comboText = buffer;
  });
  EXPECT_EQ(comboText, "inet");
  // Of the two LM_SELECTITEM messages sent to each control, only the one that selects an item is
  // reported.
  EXPECT_THAT(Notifications(kList), ElementsAre(LN_SELECT));
  EXPECT_THAT(Notifications(kCombo), ElementsAre(CBN_LBSELECT));
}

TEST_F(ControlsTest, UserSelectionGoesThroughTheSameNotification) {
  frontEnd.events = {Select(kCombo, 0), Press(kOk)};
  // The item is inserted while the dialog is set up, so that it is there when the scripted
  // selection arrives.
  onInit = [&](HWND d, MPARAM) { Send(d, kCombo, LM_INSERTITEM, IndexParam(LIT_END), MPFROMP("nb")); };
  Run();
  EXPECT_THAT(Notifications(kCombo), ElementsAre(CBN_LBSELECT));
}

// ---- Spin buttons ----------------------------------------------------------------

TEST_F(ControlsTest, SpinButtonKeepsProgramValuesWithinItsLimits) {
  struct Case {
    LONG lower, upper, set;
    MRESULT setResult;
    LONG value;
  };
  // A value outside the limits answers FALSE and leaves the nearest limit in the field: with 0 to
  // 15, 16 becomes 15 and -1 becomes 0, and with 1 to 5, 0 becomes 1.
  const Case cases[] = {
      {0, 15, 7, TRUE, 7}, {0, 15, 15, TRUE, 15}, {0, 15, 16, FALSE, 15}, {0, 15, -1, FALSE, 0}, {1, 5, 0, FALSE, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.set);
    WithDialog([&](HWND d) {
      // The upper limit goes first, in mp1, and the lower one in mp2.
      EXPECT_EQ(Send(d, kSpin, SPBM_SETLIMITS, MPFROMLONG(c.upper), MPFROMLONG(c.lower)), TRUE);
      EXPECT_EQ(Send(d, kSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(c.set)), c.setResult);
      LONG value = -99;
      EXPECT_EQ(Send(d, kSpin, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE)), TRUE);
      EXPECT_EQ(value, c.value);
    });
  }
}

TEST_F(ControlsTest, TypedSpinValueIsKeptOutsideTheLimitsAndReportedAsSuch) {
  struct Case {
    ULONG id;
    int textLimit;  // 0: none set by message
    LONG typed;
    LONG value;
    MRESULT within;
  };
  // Typing is not forced into the limits: 16 and -3 are kept, and the query answers FALSE for
  // them. The text limit works earlier, on the characters: 150 is cut to "15", which is within the
  // limits, while 99 fits the field and is still outside.
  const Case cases[] = {
      {kSpin, 0, 16, 16, FALSE},        {kSpin, 0, -3, -3, FALSE}, {kSpin, 0, 9, 9, TRUE},
      {kSpin, 2, 99, 99, FALSE},        {kSpin, 2, 150, 15, TRUE},  // the field takes two characters: "15"
      {kLimitedSpin, 0, 150, 15, TRUE},                             // the same limit from the template
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    frontEnd.events = {Spin(c.id, c.typed), Press(kOk)};
    LONG value = -99;
    // Neither TRUE nor FALSE, so a query that never ran cannot pass for an answer.
    MRESULT within = 99;
    onInit = [&](HWND d, MPARAM) {
      // The text limit has to be set before the scripted typing, which it is meant to cut.
      if (c.textLimit) Send(d, c.id, EM_SETTEXTLIMIT, MPFROMSHORT(static_cast<USHORT>(c.textLimit)));
    };
    onCommand = [&](HWND d, ULONG id) {
      within = Send(d, c.id, SPBM_QUERYVALUE, MPFROMP(&value), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
      WinDismissDlg(d, id);
    };
    Run();
    EXPECT_EQ(value, c.value);
    EXPECT_EQ(within, c.within);
  }
}

TEST_F(ControlsTest, AlwaysUpdateBringsATypedValueBackWithinTheLimits) {
  frontEnd.events = {Spin(kSpin, 40), Press(kOk)};
  LONG first = 0, second = 0;
  onCommand = [&](HWND d, ULONG id) {
    // This query answers 15 for the typed 40 and also stores it. The second query changes nothing
    // itself, so its 15 shows that the field was updated and not just the answer. The order of the
    // two matters for that.
    Send(d, kSpin, SPBM_QUERYVALUE, MPFROMP(&first), MPFROM2SHORT(0, SPBQ_ALWAYSUPDATE));
    Send(d, kSpin, SPBM_QUERYVALUE, MPFROMP(&second), MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    WinDismissDlg(d, id);
  };
  Run();
  EXPECT_EQ(first, 15);
  EXPECT_EQ(second, 15);
}

}  // namespace
}  // namespace pmtest
