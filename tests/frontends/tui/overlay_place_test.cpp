// Where a message box or help window goes over the dialogs: a frame beneath
// that would run one or two cells outside its edge, alongside it, is brought
// under its frame instead.
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "frontends/tui/message_box_layout.h"
#include "frontends/tui/overlay_place.h"

namespace tui {

void PrintTo(const CellRect& r, std::ostream* os) {
  *os << "{x " << r.x << ", y " << r.y << ", " << r.width << " x " << r.height << "}";
}

namespace {

struct PlaceCase {
  const char* name;
  CellRect over;
  std::vector<CellRect> beneath;
  CellRect placed;
};

void PrintTo(const PlaceCase& c, std::ostream* os) { *os << c.name; }

class OverlayPlace : public testing::TestWithParam<PlaceCase> {};

TEST_P(OverlayPlace, SliversBesideTheFrameAreCovered) {
  EXPECT_EQ(CoverSlivers(GetParam().over, GetParam().beneath), GetParam().placed);
}

// The help window (76 x 21 in the middle of the 80 x 23 desktop above the
// key line) and the
// dialogs of the sample machine; a message box of 66 x 7 over the name server
// dialog inside the name resolution dialog.
const PlaceCase kPlaceCases[] = {
    {"NothingBeneath", {2, 1, 76, 21}, {}, {2, 1, 76, 21}},
    {"DialogWellInside", {2, 1, 76, 21}, {{6, 6, 68, 12}}, {2, 1, 76, 21}},
    {"FramesFarAroundStay", {20, 8, 40, 8}, {{1, 1, 78, 22}}, {20, 8, 40, 8}},
    {"DialogOneColumnWiderEachSide", {2, 1, 76, 21}, {{1, 5, 78, 17}}, {1, 1, 78, 21}},
    {"DialogTwoRowsLower", {2, 1, 76, 20}, {{2, 2, 76, 21}}, {2, 1, 76, 22}},
    {"DialogThreeCellsOutsideStays", {5, 5, 60, 10}, {{2, 5, 66, 10}}, {5, 5, 60, 10}},
    {"EdgesBeyondTheOverlapDoNotCount", {10, 10, 20, 5}, {{8, 0, 30, 4}}, {10, 10, 20, 5}},
    {"OneGrowthBringsTheNextFrameNear", {7, 8, 64, 7}, {{5, 9, 68, 6}, {3, 10, 66, 5}, {1, 5, 78, 17}}, {1, 8, 72, 7}},
    {"NeverBeyondTheKeyLine", {1, 1, 78, 22}, {{0, 0, 80, 25}}, {0, 0, 80, 23}},
};

INSTANTIATE_TEST_SUITE_P(Beneath, OverlayPlace, testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(OverlayPlace, AGrownMessageBoxKeepsItsContentInTheMiddle) {
  pm::MessageBoxRequest request;
  request.caption = "Error";
  request.text = "Text.";
  request.style = MB_OK | MB_ICONHAND;
  MessageBoxLayout layout = LayOutMessageBox(request);
  const MessageBoxLayout before = layout;
  GrowMessageBox(layout, {before.x - 4, before.y - 2, before.width + 8, before.height + 4});
  EXPECT_EQ(layout.x, before.x - 4);
  EXPECT_EQ(layout.width, before.width + 8);
  EXPECT_EQ(layout.height, before.height + 4);
  EXPECT_EQ(layout.iconColumn, before.iconColumn + 4);
  EXPECT_EQ(layout.textColumn, before.textColumn + 4);
  EXPECT_EQ(layout.textRow, before.textRow + 2);
  EXPECT_EQ(layout.buttonRow, before.buttonRow + 2);
  EXPECT_EQ(layout.buttonColumns.front(), before.buttonColumns.front() + 4);
}

}  // namespace
}  // namespace tui
