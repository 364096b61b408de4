// Form1's layout, fonts and control properties, at whatever dpi this process
// runs (the test command also runs these at 144 dpi).
#include <gtest/gtest.h>

#include <cstdlib>

#include "main_window_fixture.h"
#include "ui/dpi.h"
#include "ui/fonts.h"

namespace lumora::testing {
namespace {

// Checks the live main window against a table of expected places and fonts, and then its styles,
// colours and logo pixels. The table holds sizes at 96 dpi; SetUp reads the screen's dpi once and
// Scale converts each number before it is compared. A row with a null face expects the window's
// default font, and its size, weight and character set are then ignored.
struct Placement {
  int id;
  DesignRect rect;  // in the window's client area, at 96 dpi
  const wchar_t* face;
  int centipoints;
  bool bold;
  BYTE charset;
};

// Frame children are given here already moved by their frame's corner.
const Placement kPlacements[] = {
    {kFrame1, {7, 7, 365, 50}, nullptr, 0, false, 0},
    {kText2, {14, 27, 29, 24}, L"Microsoft Sans Serif", 975, true, ARABIC_CHARSET},
    {kText1, {126, 27, 178, 19}, L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET},
    {kLabel1, {308, 28, 57, 15}, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kFrame3, {378, 63, 106, 309}, nullptr, 0, false, 0},
    {kText3, {7, 70, 365, 302}, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kCommand1, {210, 378, 113, 29}, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kList1, {385, 105, 85, 251}, L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET},
    {kCheck1, {385, 84, 85, 15}, nullptr, 0, false, 0},
    {kCommand2, {7, 378, 85, 29}, nullptr, 0, false, 0},
    {kCommand3, {98, 378, 106, 29}, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kLabel3, {328, 384, 153, 17}, L"Comic Sans MS", 825, true, ANSI_CHARSET},
    {kImage1, {399, 0, 59, 56}, nullptr, 0, false, 0},
};

class Layout : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    dpi_ = ScreenDpi();
    // With LUMORA_EXPECT_DPI set, a process at any other dpi stops here, because a fatal failure
    // in SetUp keeps the test body from running. Without this a 144 dpi run that had fallen back
    // to 96 would pass unnoticed.
    if (const char* expected = std::getenv("LUMORA_EXPECT_DPI")) {
      ASSERT_EQ(dpi_, std::atoi(expected));
    }
  }
  // MulDiv rounds to the nearest whole number: 487 at 144 dpi is 730.5 and gives 731, where plain
  // integer division would give 730.
  int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }
  int dpi_ = 96;
};

TEST_F(Layout, ClientAreaAndEveryControlScaleWithTheDpi) {
  RECT client;
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, Scale(487));
  EXPECT_EQ(client.bottom, Scale(411));
  for (const Placement& p : kPlacements) {
    const RECT rect = RectInParent(Control(p.id));
    EXPECT_EQ(rect.left, Scale(p.rect.left)) << p.id;
    EXPECT_EQ(rect.top, Scale(p.rect.top)) << p.id;
    // Width is scaled by itself, not as the difference of two scaled edges. At 144 dpi kFrame1 has
    // left 11 and width 548, so it ends at 559, while Scale(7 + 365) would be 558.
    EXPECT_EQ(rect.right - rect.left, Scale(p.rect.width)) << p.id;
    EXPECT_EQ(rect.bottom - rect.top, Scale(p.rect.height)) << p.id;
  }
}

TEST_F(Layout, FontsHaveTheirFaceSizeWeightAndCharacterSet) {
  for (const Placement& p : kPlacements) {
    if (p.id == kImage1) continue;
    // Zeroed so that a control without a font, for which GetObjectW fills in nothing, fails on the
    // empty face name.
    LOGFONTW font{};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(p.id), WM_GETFONT, 0, 0)),
               sizeof font, &font);
    const FontSpec expected =
        p.face ? FontSpec{p.face, p.centipoints, p.bold, p.charset} : kWindowDefaultFont;
    EXPECT_STREQ(font.lfFaceName, expected.face) << p.id;
    // 7200 is 72 points to the inch times 100. A 9.75 point font (975) is 13 pixels at 96 dpi and
    // 20 at 144; the minus sign asks for character height without internal leading.
    EXPECT_EQ(font.lfHeight, -MulDiv(expected.centipoints, dpi_, 7200)) << p.id;
    EXPECT_EQ(font.lfWeight, expected.bold ? FW_BOLD : FW_NORMAL) << p.id;
    EXPECT_EQ(font.lfCharSet, expected.charset) << p.id;
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut) << p.id;
  }
}

// The separator box's caption keeps its corner and sizes itself to its text.
TEST_F(Layout, SeparatorCaptionFitsItsText) {
  HWND label = Control(kLabel2);
  const RECT rect = RectInParent(label);
  EXPECT_EQ(rect.left, Scale(46));
  EXPECT_EQ(rect.top, Scale(28));
  HDC dc = GetDC(label);
  // The label's own font must be in the DC before measuring, or the extent would be that of the
  // DC's default font.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT extent{};
  const std::wstring text = WindowText(label);
  // DT_CALCRECT only measures. The rectangle starts at 0,0, so its right and bottom come back as
  // the text's width and height.
  DrawTextW(dc, text.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  EXPECT_EQ(rect.right - rect.left, extent.right);
  EXPECT_EQ(rect.bottom - rect.top, extent.bottom);
}

TEST_F(Layout, ControlsHaveTheirKindAndBehaviour) {
  const auto style = [&](int id) { return GetWindowLongW(Control(id), GWL_STYLE); };
  const auto exStyle = [&](int id) { return GetWindowLongW(Control(id), GWL_EXSTYLE); };
  EXPECT_EQ(style(kText2) & ES_CENTER, ES_CENTER);
  EXPECT_EQ(SendMessageW(Control(kText2), EM_GETLIMITTEXT, 0, 0), 1);
  EXPECT_EQ(style(kText1) & ES_RIGHT, ES_RIGHT);
  EXPECT_GE(SendMessageW(Control(kText1), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  EXPECT_EQ(style(kText3) & (ES_MULTILINE | ES_RIGHT | WS_VSCROLL), ES_MULTILINE | ES_RIGHT | WS_VSCROLL);
  EXPECT_FALSE(style(kText3) & (WS_HSCROLL | ES_AUTOHSCROLL | ES_READONLY | ES_WANTRETURN));
  EXPECT_EQ(style(kList1) & (LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT), LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT);
  EXPECT_FALSE(style(kList1) & (LBS_SORT | LBS_EXTENDEDSEL));
  // Button types are numbers in the low bits, not separate flags: BS_AUTOCHECKBOX is 3 and shares
  // a bit with BS_DEFPUSHBUTTON, which is 1. So the type is masked out and compared whole.
  EXPECT_EQ(style(kCheck1) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_FALSE(style(kCheck1) & BS_LEFTTEXT);
  EXPECT_EQ(style(kCommand1) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  EXPECT_EQ(LOWORD(SendMessageW(window_, DM_GETDEFID, 0, 0)), kCommand1);
  for (const Placement& p : kPlacements) {
    const bool rightToLeft = p.id == kText3 || p.id == kList1;
    EXPECT_EQ((exStyle(p.id) & WS_EX_RTLREADING) != 0, rightToLeft) << p.id;
  }
  const LONG window = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_EQ(window & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX), WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_FALSE(window & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr);
  // The application icon, big and small.
  const auto iconWidth = [&](int which) {
    ICONINFO info{};
    // Zero matches neither icon metric, so a missing icon fails the comparison.
    if (!GetIconInfo(reinterpret_cast<HICON>(GetClassLongPtrW(window_, which)), &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    // GetIconInfo creates both bitmaps for the caller, who has to delete them.
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return static_cast<int>(bitmap.bmWidth);
  };
  EXPECT_EQ(iconWidth(GCLP_HICON), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(iconWidth(GCLP_HICONSM), GetSystemMetrics(SM_CXSMICON));
}

TEST_F(Layout, ColoursComeFromTheSystemColours) {
  HDC dc = CreateCompatibleDC(nullptr);
  const auto brushFor = [&](int id) {
    // Sends the message a static control sends its parent before painting. The handler answers
    // with a brush and sets the DC's colours, so brushFor has to run before GetBkColor or
    // GetTextColor is read.
    return reinterpret_cast<HBRUSH>(SendMessageW(window_, WM_CTLCOLORSTATIC,
                                                 reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(Control(id))));
  };
  EXPECT_EQ(brushFor(kLabel3), GetSysColorBrush(COLOR_MENU));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_MENU));
  for (int id : {kLabel1, kLabel2, kFrame1, kFrame3, kCheck1}) {
    EXPECT_EQ(brushFor(id), GetSysColorBrush(COLOR_WINDOW)) << id;
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT)) << id;
  }
  DeleteDC(dc);
}

// The logo is the GIF, decoded, with the window showing at its corners.
TEST_F(Layout, LogoIsDrawnWithItsTransparentCorners) {
  HWND logo = Control(kImage1);
  // RDW_UPDATENOW paints before the call returns, so the pixels read below are fresh.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  HDC dc = GetDC(logo);
  const COLORREF corner = GetPixel(dc, 0, 0);
  // Halfway across and a quarter of the way down the 59 by 56 picture.
  const COLORREF centre = GetPixel(dc, Scale(29), Scale(14));
  ReleaseDC(logo, dc);
  EXPECT_EQ(corner, GetSysColor(COLOR_WINDOW));
  // The margin of 40 asks for a clearly green pixel. White or grey fails, and so does CLR_INVALID,
  // whose three channels are all 255.
  EXPECT_GT(GetGValue(centre), GetRValue(centre) + 40);
  EXPECT_GT(GetGValue(centre), GetBValue(centre) + 40);
}

}  // namespace
}  // namespace lumora::testing
