// Which installed font best stands in for Windows' Tahoma and Microsoft Sans
// Serif under Wine: for each face named on the command line, every caption
// of the real main window measured in that face at the control's own size
// and weight, against the room the control gives it, and whether the face
// has Latin letters too (the e-mail and site lines). The separator label is
// sized to its text on Windows, so its design width (74 px) is Tahoma's own
// width of that caption. The Help window's instructions, wrapped as their
// label wraps them, must fit its height too. (That Wine joins the letters in
// the chosen face is a window test.)
#include <windows.h>

#include <cstdio>
#include <string>

#include "win32/dpi.h"
#include "win32/fonts.h"
#include "win32/gdi.h"
#include "win32/help_window.h"
#include "win32/main_window.h"
#include "win32/text.h"

namespace {

using lumora::GdiObject;
using lumora::SelectedObject;
using lumora::WindowDC;

bool HasLatin(HDC dc) {
  WORD glyphs[4] = {};
  GetGlyphIndicesW(dc, L"Aa@.", 4, glyphs, GGI_MARK_NONEXISTING_GLYPHS);
  for (WORD glyph : glyphs) {
    if (glyph == 0xFFFF) return false;
  }
  return true;
}

// The height the Help label's text takes in this face, wrapped at the
// label's width, at 96 dpi.
int InstructionsHeight(const std::wstring& face) {
  lumora::FontDefinition candidate = lumora::kTahoma;
  candidate.face = face.c_str();
  GdiObject<HFONT> font(lumora::CreateDesignFont(candidate, 96));
  WindowDC dc(nullptr);
  SelectedObject selected(dc, font.get());
  RECT rect{0, 0, lumora::kInstructionsBounds.width, 0};
  DrawTextW(dc, lumora::AsWide(lumora::kInstructionsText), -1, &rect,
            DT_CALCRECT | DT_WORDBREAK | DT_EXPANDTABS | DT_NOPREFIX);
  return rect.bottom;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  lumora::MainWindow form;
  HWND window = form.Create(GetModuleHandleW(nullptr));
  if (window == nullptr) return 1;
  const int captioned[] = {
      lumora::kDetailsFrame, lumora::kSeparatorLabel, lumora::kTitleLabel,
      lumora::kSubjectFrame, lumora::kAddButton,      lumora::kAllBox,
      lumora::kAboutButton,  lumora::kHowToUseButton, lumora::kWebAddressLabel};
  for (int arg = 1; arg < argc; ++arg) {
    const std::wstring face = argv[arg];
    int clipped = 0, worst = 0, separatorWidth = 0;
    bool latin = true;
    for (int id : captioned) {
      HWND control = GetDlgItem(window, id);
      LOGFONTW font{};
      GetObjectW(reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)), sizeof font,
                 &font);
      wcsncpy(font.lfFaceName, face.c_str(), LF_FACESIZE - 1);
      GdiObject<HFONT> candidate(CreateFontIndirectW(&font));
      WindowDC dc(control);
      SelectedObject selected(dc, candidate.get());
      const std::wstring text = lumora::WindowText(control);
      SIZE extent{};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &extent);
      RECT rect;
      GetClientRect(control, &rect);
      // Buttons and frames draw their caption inside an edge on each side.
      const bool boxed = id != lumora::kSeparatorLabel && id != lumora::kTitleLabel &&
                         id != lumora::kWebAddressLabel;
      const int room = rect.right - (boxed ? 12 : 0);
      if (extent.cx > room) ++clipped;
      if (extent.cx - room > worst) worst = extent.cx - room;
      if (id == lumora::kSeparatorLabel) separatorWidth = extent.cx;
      latin = latin && HasLatin(dc);
    }
    std::printf(
        "font %-24ls latin=%-3s clipped=%d worst_px=%d separator_label_px=%d "
        "(Tahoma on Windows: 74) help_text_px=%d (room %d)\n",
        face.c_str(), latin ? "yes" : "NO", clipped, worst, separatorWidth,
        InstructionsHeight(face), lumora::kInstructionsBounds.height);
  }
  return 0;
}
