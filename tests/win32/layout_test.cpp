// Form1's layout, fonts and control properties, at whatever dpi this process
// runs (the test command also runs these at 144 dpi).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cwchar>
#include <span>

#include "main_window_fixture.h"
#include "win32/dpi.h"
#include "win32/fonts.h"
#include "win32/gdi.h"
#include "win32/resources/resource_ids.h"

namespace lumora::testing {
namespace {

struct Placement {
  int id;
  const wchar_t* face;
  int centipoints;
  bool bold;
  BYTE charset;
};

// Two tests walk this table: the font check and the reading-order check. kSeparatorLabel has no
// row, so neither covers it; a new control needs a row here to be covered.
const Placement kPlacements[] = {
    {kDetailsFrame, nullptr, 0, false, 0},
    {kSeparatorBox, L"Microsoft Sans Serif", 975, true, ARABIC_CHARSET},
    {kTitleBox, L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET},
    {kTitleLabel, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kSubjectFrame, nullptr, 0, false, 0},
    {kOutputBox, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kAddButton, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kCategoryList, L"Microsoft Sans Serif", 825, false, ARABIC_CHARSET},
    {kAllBox, nullptr, 0, false, 0},
    {kAboutButton, nullptr, 0, false, 0},
    {kHowToUseButton, L"Tahoma", 825, false, ARABIC_CHARSET},
    {kWebAddressLabel, L"Comic Sans MS", 825, true, ANSI_CHARSET},
    {kLogo, nullptr, 0, false, 0},
};

class Layout : public MainWindowTest {
 protected:
  // The base fixture makes the window first. A fatal failure here keeps the test body from
  // running, so a run meant for 144 dpi cannot pass by quietly measuring at 96. Without the
  // variable, whatever dpi the screen has is accepted.
  void SetUp() override {
    MainWindowTest::SetUp();
    dpi_ = ScreenDpi();
    if (const char* expected = std::getenv("LUMORA_EXPECT_DPI")) {
      ASSERT_EQ(dpi_, std::atoi(expected));
    }
  }
  // MulDiv rounds to the nearest whole pixel, halves upward: at 144 dpi the design width 487
  // becomes 730.5 and so 731, where plain integer division would give 730.
  int Scale(int pixels) const { return MulDiv(pixels, dpi_, 96); }
  int dpi_ = 96;
};

// Every control where the design table puts it (frame children moved by
// their frame's corner), scaled to this dpi; the separator caption sizes
// itself to its text and is checked below.
TEST_F(Layout, ClientAreaAndEveryControlScaleWithTheDpi) {
  RECT client;
  GetClientRect(window_, &client);
  EXPECT_EQ(client.right, Scale(487));
  EXPECT_EQ(client.bottom, Scale(411));
  const std::span<const ControlDefinition> table = MainWindowControls();
  // Stops the test when a control joins or leaves the table, so that the change is also made here
  // on purpose.
  ASSERT_EQ(table.size(), 14u);
  for (const ControlDefinition& control : table) {
    if (control.id == kSeparatorLabel) continue;
    // The frame's corner is added in design pixels and the sum is scaled afterwards. Scaling the
    // parts separately can round twice: 5 and 5 at 144 dpi would give 8 + 8 = 16 instead of 15.
    const RECT expected = ScaleRect(PlaceInWindow(table, control), dpi_);
    const RECT rect = RectInParent(Control(control.id));
    EXPECT_EQ(rect.left, expected.left) << control.id;
    EXPECT_EQ(rect.top, expected.top) << control.id;
    EXPECT_EQ(rect.right, expected.right) << control.id;
    EXPECT_EQ(rect.bottom, expected.bottom) << control.id;
  }
}

TEST_F(Layout, FontsHaveTheirFaceSizeWeightAndCharacterSet) {
  for (const Placement& p : kPlacements) {
    if (p.id == kLogo) continue;
    LOGFONTW font{};
    // Starts zeroed: if the control reports no font, GetObjectW fills nothing and the empty face
    // name fails the comparison. The font handle still belongs to the window and must not be
    // deleted here.
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(Control(p.id), WM_GETFONT, 0, 0)), sizeof font,
               &font);
    const FontDefinition expected =
        p.face ? FontDefinition{p.face, p.centipoints, p.bold, p.charset} : kWindowDefaultFont;
    EXPECT_STREQ(font.lfFaceName, expected.face) << p.id;
    // A negative height asks for the character height without internal leading. 72 points to the
    // inch times 100 gives the divisor 7200: 825 at 96 dpi is 11, and at 144 dpi 16.5, rounded to
    // 17.
    EXPECT_EQ(font.lfHeight, -MulDiv(expected.centipoints, dpi_, 7200)) << p.id;
    EXPECT_EQ(font.lfWeight, expected.bold ? FW_BOLD : FW_NORMAL) << p.id;
    EXPECT_EQ(font.lfCharSet, expected.charset) << p.id;
    EXPECT_FALSE(font.lfItalic || font.lfUnderline || font.lfStrikeOut) << p.id;
  }
}

// The separator box's caption keeps its corner and sizes itself to its text.
TEST_F(Layout, SeparatorCaptionFitsItsText) {
  HWND label = Control(kSeparatorLabel);
  const RECT rect = RectInParent(label);
  const std::span<const ControlDefinition> table = MainWindowControls();
  const auto designed = std::find_if(table.begin(), table.end(), [](const auto& control) {
    return control.id == kSeparatorLabel;
  });
  ASSERT_NE(designed, table.end());
  // Just the designed corner is compared; the right and bottom edges follow from the text measured
  // below.
  const RECT corner = ScaleRect(PlaceInWindow(table, *designed), dpi_);
  EXPECT_EQ(rect.left, corner.left);
  EXPECT_EQ(rect.top, corner.top);
  HDC dc = GetDC(label);
  // A fresh DC holds the system font, so the label's own font has to be selected before measuring.
  // The old one is put back before the DC is released.
  HGDIOBJ old = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0)));
  RECT extent{};
  const std::wstring text = WindowText(label);
  // DT_CALCRECT measures without drawing. The rectangle starts at 0,0, so its right and bottom
  // come back as the width and height. DT_NOPREFIX makes an ampersand count as an ordinary
  // character.
  DrawTextW(dc, text.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  SelectObject(dc, old);
  ReleaseDC(label, dc);
  EXPECT_EQ(rect.right - rect.left, extent.right);
  EXPECT_EQ(rect.bottom - rect.top, extent.bottom);
}

TEST_F(Layout, ControlsHaveTheirKindAndBehaviour) {
  const auto style = [&](int id) { return GetWindowLongW(Control(id), GWL_STYLE); };
  const auto exStyle = [&](int id) { return GetWindowLongW(Control(id), GWL_EXSTYLE); };
  EXPECT_EQ(style(kSeparatorBox) & ES_CENTER, ES_CENTER);
  EXPECT_EQ(SendMessageW(Control(kSeparatorBox), EM_GETLIMITTEXT, 0, 0), 1);
  EXPECT_EQ(style(kTitleBox) & ES_RIGHT, ES_RIGHT);
  // An edit control whose limit is set to 0 reports this value for a single line, so the title is
  // in practice unlimited.
  EXPECT_GE(SendMessageW(Control(kTitleBox), EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
  EXPECT_EQ(style(kOutputBox) & (ES_MULTILINE | ES_RIGHT | WS_VSCROLL),
            ES_MULTILINE | ES_RIGHT | WS_VSCROLL);
  // Without horizontal scrolling long output wraps at the edge of the box. Without ES_WANTRETURN a
  // plain Enter goes to the default button instead of starting a line, which the Enter tests of
  // the main window depend on.
  EXPECT_FALSE(style(kOutputBox) & (WS_HSCROLL | ES_AUTOHSCROLL | ES_READONLY | ES_WANTRETURN));
  // LBS_NOINTEGRALHEIGHT keeps the list at its designed height. Otherwise Windows shrinks it to a
  // whole number of rows and its bottom edge no longer matches the design table.
  EXPECT_EQ(style(kCategoryList) & (LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT),
            LBS_MULTIPLESEL | LBS_NOINTEGRALHEIGHT);
  // Sorting would break the link between a row's index and its catalogue entry.
  EXPECT_FALSE(style(kCategoryList) & (LBS_SORT | LBS_EXTENDEDSEL));
  // Button types are numbers sharing the low bits, not separate flags, so the whole type field is
  // masked out and compared.
  EXPECT_EQ(style(kAllBox) & BS_TYPEMASK, BS_AUTOCHECKBOX);
  EXPECT_FALSE(style(kAllBox) & BS_LEFTTEXT);
  EXPECT_EQ(style(kAddButton) & BS_TYPEMASK, BS_DEFPUSHBUTTON);
  // The low word carries the button's id; the high word just says that there is one.
  EXPECT_EQ(LOWORD(SendMessageW(window_, DM_GETDEFID, 0, 0)), kAddButton);
  for (const Placement& p : kPlacements) {
    const bool rightToLeft = p.id == kOutputBox || p.id == kCategoryList;
    EXPECT_EQ((exStyle(p.id) & WS_EX_RTLREADING) != 0, rightToLeft) << p.id;
  }
  const LONG window = GetWindowLongW(window_, GWL_STYLE);
  EXPECT_EQ(window & (WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX),
            WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX);
  EXPECT_FALSE(window & (WS_MAXIMIZEBOX | WS_THICKFRAME));
  EXPECT_EQ(GetWindow(window_, GW_OWNER), nullptr);
  // The application icon, big and small.
  const auto iconWidth = [&](int which) {
    // GetIconInfo hands over new copies of both bitmaps, which the caller must delete. A missing
    // icon gives width 0, which fails the comparison with the system's size.
    ICONINFO info{};
    if (!GetIconInfo(reinterpret_cast<HICON>(GetClassLongPtrW(window_, which)), &info)) return 0;
    BITMAP bitmap{};
    GetObjectW(info.hbmColor, sizeof bitmap, &bitmap);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return static_cast<int>(bitmap.bmWidth);
  };
  EXPECT_EQ(iconWidth(GCLP_HICON), GetSystemMetrics(SM_CXICON));
  EXPECT_EQ(iconWidth(GCLP_HICONSM), GetSystemMetrics(SM_CXSMICON));
}

TEST_F(Layout, ColoursComeFromTheSystemColours) {
  HDC dc = CreateCompatibleDC(nullptr);
  // Sends the question a static control asks before it paints. The window answers with a brush and
  // sets the colours in the DC, so GetBkColor and GetTextColor must be read after the call for the
  // control in question.
  const auto brushFor = [&](int id) {
    return reinterpret_cast<HBRUSH>(SendMessageW(window_, WM_CTLCOLORSTATIC,
                                                 reinterpret_cast<WPARAM>(dc),
                                                 reinterpret_cast<LPARAM>(Control(id))));
  };
  // Windows keeps one shared brush per system colour, so comparing handles is enough, and the
  // brushes must not be deleted.
  EXPECT_EQ(brushFor(kWebAddressLabel), GetSysColorBrush(COLOR_MENU));
  EXPECT_EQ(GetBkColor(dc), GetSysColor(COLOR_MENU));
  for (int id : {kTitleLabel, kSeparatorLabel, kDetailsFrame, kSubjectFrame, kAllBox}) {
    EXPECT_EQ(brushFor(id), GetSysColorBrush(COLOR_WINDOW)) << id;
    EXPECT_EQ(GetTextColor(dc), GetSysColor(COLOR_WINDOWTEXT)) << id;
  }
  DeleteDC(dc);
}

// Columns without ink inside a text drawn in a control's font: joined letters
// make one shape, letters drawn apart leave gaps between them.
int InkGaps(HWND control, const wchar_t* text) {
  constexpr int kWidth = 300, kHeight = 60;
  WindowDC dc(control);
  BITMAPINFO info{};
  // The negative height stores the top row first, and 32 bits a pixel leave no padding between
  // rows, so pixel x,y sits at y * kWidth + x.
  info.bmiHeader = {sizeof(BITMAPINFOHEADER), kWidth, -kHeight, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
  void* bits = nullptr;
  GdiObject<HBITMAP> canvas(CreateDIBSection(dc, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
  MemoryDC memory(dc);
  // Declared after the canvas and the DC, so the selections are destroyed before the objects they
  // refer to.
  SelectedObject selectedCanvas(memory, canvas.get());
  SelectedObject selectedFont(memory,
                              reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
  RECT all{0, 0, kWidth, kHeight};
  // A new canvas is all zero, which is black and would count as ink everywhere.
  FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
  SetBkMode(memory, TRANSPARENT);
  TextOutW(memory, 4, 4, text, static_cast<int>(wcslen(text)));
  // GDI may hold drawing calls back in a batch; without the flush the pixels read directly below
  // might not have the text yet.
  GdiFlush();
  const auto* pixels = static_cast<const DWORD*>(bits);
  // Starts at -1 because each run of inked columns adds one, the first included: one run gives 0
  // gaps, four runs give 3.
  int gaps = -1;  // no ink at all
  bool previousInk = false;
  for (int x = 0; x < kWidth; ++x) {
    bool ink = false;
    // The top byte of a pixel carries no colour and is masked off. Anything but pure white counts,
    // so smoothed edges are ink too.
    for (int y = 0; y < kHeight && !ink; ++y) ink = (pixels[y * kWidth + x] & 0xFFFFFF) != 0xFFFFFF;
    if (ink && !previousInk) ++gaps;
    previousInk = ink;
  }
  return gaps;
}

// Whatever fonts are installed, the window's Persian draws joined and every
// caption fits its control whole.
TEST_F(Layout, PersianDrawsJoinedAndEveryCaptionFits) {
  const wchar_t kJoined[] = L"\u0628\u0628\u0628\u0628";                   // four behs
  // U+200C is the zero-width non-joiner: it keeps the letters on both sides from connecting
  // without adding a visible character.
  const wchar_t kApart[] = L"\u0628\u200C\u0628\u200C\u0628\u200C\u0628";  // kept apart
  for (int id :
       {kTitleLabel, kSeparatorLabel, kTitleBox, kCategoryList, kAddButton, kAboutButton}) {
    EXPECT_EQ(InkGaps(Control(id), kJoined), 0) << id;
    EXPECT_GE(InkGaps(Control(id), kApart), 3) << id;  // the measure sees letters apart
  }
  struct Caption {
    int id;
    int edges;  // design pixels a button or frame keeps round its caption
  };
  for (const Caption caption :
       {Caption{kTitleLabel, 0}, Caption{kSeparatorLabel, 0}, Caption{kWebAddressLabel, 0},
        Caption{kDetailsFrame, 12}, Caption{kSubjectFrame, 12}, Caption{kAddButton, 8},
        Caption{kAllBox, 16}, Caption{kAboutButton, 8}, Caption{kHowToUseButton, 8}}) {
    HWND control = Control(caption.id);
    const std::wstring text = WindowText(control);
    WindowDC dc(control);
    SelectedObject font(dc, reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)));
    SIZE extent{};
    GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
    // Takes the room for the edges from the control's width at the current dpi: 16 design pixels
    // beside the tick box are 24 at 144 dpi.
    EXPECT_LE(extent.cx,
              RectInParent(control).right - RectInParent(control).left - Scale(caption.edges))
        << caption.id;
  }
}

// The logo is the bitmap in the resources, drawn without OLE: at 96 dpi
// pixel for pixel, with the window showing where the bitmap is magenta; at
// other dpi scaled, with the window at its corners.
TEST_F(Layout, LogoIsDrawnWithItsTransparentPixels) {
  HWND logo = Control(kLogo);
  // RDW_UPDATENOW paints before the call returns, so the pixels read below come from a finished
  // drawing.
  RedrawWindow(window_, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
  Pump();
  WindowDC dc(logo);
  EXPECT_EQ(GetPixel(dc, 0, 0), GetSysColor(COLOR_WINDOW));
  // A point on the middle column, a quarter of the way down. It must be clearly green; the margin
  // of 40 leaves room for colours blended by scaling.
  const COLORREF centre = GetPixel(dc, Scale(29), Scale(14));
  EXPECT_GT(GetGValue(centre), GetRValue(centre) + 40);
  EXPECT_GT(GetGValue(centre), GetBValue(centre) + 40);
  EXPECT_EQ(GetModuleHandleW(L"oleaut32.dll"), nullptr);
  // True of every dpi but 96, where the source pixels no longer map one to one.
  if (Scale(100) != 100) return;

  GdiObject<HBITMAP> bitmap(static_cast<HBITMAP>(LoadImageW(
      GetModuleHandleW(nullptr), MAKEINTRESOURCEW(LUMORA_LOGO_BITMAP), IMAGE_BITMAP, 0, 0, 0)));
  ASSERT_NE(bitmap.get(), nullptr);
  BITMAP info{};
  GetObjectW(bitmap.get(), sizeof info, &info);
  ASSERT_EQ(info.bmWidth, 59);
  ASSERT_EQ(info.bmHeight, 56);
  MemoryDC source(dc);
  SelectedObject selected(source, bitmap.get());
  int transparent = 0;
  for (int y = 0; y < 56; ++y) {
    for (int x = 0; x < 59; ++x) {
      const COLORREF pixel = GetPixel(source, x, y);
      const bool clear = pixel == RGB(255, 0, 255);
      transparent += clear;
      // Fatal, so a misplaced logo reports its first wrong pixel instead of up to 59 * 56 = 3304
      // of them.
      ASSERT_EQ(GetPixel(dc, x, y), clear ? GetSysColor(COLOR_WINDOW) : pixel) << x << "," << y;
    }
  }
  // The round badge leaves its corners clear.
  EXPECT_EQ(transparent, 1116);
}

}  // namespace
}  // namespace lumora::testing
