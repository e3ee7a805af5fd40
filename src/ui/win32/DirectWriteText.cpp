/*
 * Turns UTF-8 text and a font spec into DirectWrite layouts and widths. The constructor loads
 * dwrite.dll and creates a shared factory and the system font collection, which every later call
 * uses. A request resolves its family through FaceFor, then gets a text format cached by family
 * and size, then builds a layout. CentredLine also caches the finished layout by text, font and
 * box. Failed DirectWrite calls become std::runtime_error through CheckHResult.
 */
#include "ui/win32/DirectWriteText.h"

#include <windows.h>

#include <algorithm>
#include <bit>
#include <limits>
#include <stdexcept>

#include "ui/win32/Handles.h"
#include "ui/win32/WideText.h"

using Microsoft::WRL::ComPtr;

namespace ui::win32 {

namespace {

// Face name of the font the system uses for messages. It is empty when the query fails, and
// HasFamily then rejects it so that FaceFor moves on to the next fallback.
std::wstring MessageFontFamily() {
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (!SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0)) return {};
  return metrics.lfMessageFont.lfFaceName;
}

// DirectWrite takes text lengths as UINT32, so a longer string throws rather than being cut short.
UINT32 Length(const std::wstring& text) {
  if (text.size() > std::numeric_limits<UINT32>::max())
    throw std::length_error("text too long to lay out");
  return static_cast<UINT32>(text.size());
}

}  // namespace

// The factory function is found by name in the loaded module, so a missing export throws a message
// naming it.
DirectWriteText::DirectWriteText() : dwrite_(LoadSystemLibrary(L"dwrite.dll")) {
  if (!dwrite_) throw std::runtime_error("this Windows has no DirectWrite (dwrite.dll)");
  using CreateFactory = HRESULT(WINAPI*)(DWRITE_FACTORY_TYPE, REFIID, IUnknown**);
  const auto createFactory = Require<CreateFactory>(dwrite_.get(), "DWriteCreateFactory");
  CheckHResult(createFactory(DWRITE_FACTORY_TYPE_SHARED, __uuidof(IDWriteFactory),
                             reinterpret_cast<IUnknown**>(factory_.GetAddressOf())),
               "DWriteCreateFactory");
  CheckHResult(factory_->GetSystemFontCollection(&fonts_, FALSE), "GetSystemFontCollection");
}

// Name of family 0, the last fallback of FaceFor. GetStringLength excludes the terminator, so the
// buffer gets one more character for GetString and is then trimmed: a 5-letter name is read into 6
// characters and kept as 5.
std::wstring DirectWriteText::FirstFamily() const {
  if (fonts_->GetFontFamilyCount() == 0) throw std::runtime_error("the system has no fonts");
  ComPtr<IDWriteFontFamily> family;
  ComPtr<IDWriteLocalizedStrings> names;
  UINT32 length = 0;
  CheckHResult(fonts_->GetFontFamily(0, &family), "GetFontFamily");
  CheckHResult(family->GetFamilyNames(&names), "GetFamilyNames");
  CheckHResult(names->GetStringLength(0, &length), "GetStringLength");
  std::wstring name(length + 1, L'\0');
  CheckHResult(names->GetString(0, name.data(), length + 1), "GetString");
  name.resize(length);
  return name;
}

// A failing lookup counts as absent rather than throwing, and an empty name is never looked up.
bool DirectWriteText::HasFamily(const std::wstring& family) const {
  UINT32 index = 0;
  BOOL exists = FALSE;
  return !family.empty() && SUCCEEDED(fonts_->FindFamilyName(family.c_str(), &index, &exists)) &&
         exists;
}

// The caller must pass a family that HasFamily accepted, since `exists` is not checked. Ascent and
// descent are divided by design units per em so that they scale with the font size: 1800 and 450
// in a 2048-unit em give about 0.879 and 0.220.
DirectWriteText::Face DirectWriteText::MakeFace(const std::wstring& family) const {
  UINT32 index = 0;
  BOOL exists = FALSE;
  CheckHResult(fonts_->FindFamilyName(family.c_str(), &index, &exists), "FindFamilyName");
  ComPtr<IDWriteFontFamily> fontFamily;
  CheckHResult(fonts_->GetFontFamily(index, &fontFamily), "GetFontFamily");
  ComPtr<IDWriteFont> font;
  CheckHResult(
      fontFamily->GetFirstMatchingFont(DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STRETCH_NORMAL,
                                       DWRITE_FONT_STYLE_NORMAL, &font),
      "GetFirstMatchingFont");
  DWRITE_FONT_METRICS metrics{};
  font->GetMetrics(&metrics);
  const float em = metrics.designUnitsPerEm;
  return {family, metrics.ascent / em, metrics.descent / em};
}

// Cached under the requested name, not the chosen one, so each unknown name walks the fallbacks
// only once.
const DirectWriteText::Face& DirectWriteText::FaceFor(const std::string& family) {
  if (const auto known = faces_.find(family); known != faces_.end()) return known->second;

  std::wstring chosen = Widen(family);
  if (!HasFamily(chosen)) chosen = L"Tahoma";
  if (!HasFamily(chosen)) chosen = MessageFontFamily();
  if (!HasFamily(chosen)) chosen = FirstFamily();
  // Inserting into a std::map moves no element, so the returned reference stays valid for as long
  // as faces_ lives.
  return faces_.emplace(family, MakeFace(chosen)).first->second;
}

// The size is keyed by its bit pattern, so 0.0 and -0.0 get separate formats.
ComPtr<IDWriteTextFormat> DirectWriteText::Format(const TFontSpec& font) {
  return formats_.Get({font.Family, std::bit_cast<std::uint32_t>(font.Size)},
                      [&] { return MakeFormat(font); });
}

ComPtr<IDWriteTextFormat> DirectWriteText::MakeFormat(const TFontSpec& font) {
  const Face& face = FaceFor(font.Family);
  ComPtr<IDWriteTextFormat> format;
  CheckHResult(factory_->CreateTextFormat(face.family.c_str(), fonts_.Get(),
                                          DWRITE_FONT_WEIGHT_NORMAL, DWRITE_FONT_STYLE_NORMAL,
                                          DWRITE_FONT_STRETCH_NORMAL, font.Size, L"", &format),
               "CreateTextFormat");
  // With the face above at size 12, the line box is 12 × 1.099 ≈ 13.18 high and the baseline sits
  // 12 × 0.879 ≈ 10.55 below its top.
  format->SetWordWrapping(DWRITE_WORD_WRAPPING_NO_WRAP);
  // The line box is the font's ascent plus descent, with no line gap, as the layout centres it.
  format->SetLineSpacing(DWRITE_LINE_SPACING_METHOD_UNIFORM,
                         font.Size * (face.ascent + face.descent), font.Size * face.ascent);
  return format;
}

ComPtr<IDWriteTextLayout> DirectWriteText::Layout(std::string_view utf8, const TFontSpec& font,
                                                  float width, float height) {
  const ComPtr<IDWriteTextFormat> format = Format(font);
  const std::wstring text = Widen(utf8);
  ComPtr<IDWriteTextLayout> layout;
  // Negative box sizes are clamped to zero before they reach CreateTextLayout.
  CheckHResult(factory_->CreateTextLayout(text.c_str(), Length(text), format.Get(),
                                          std::max(width, 0.0F), std::max(height, 0.0F), &layout),
               "CreateTextLayout");
  return layout;
}

float DirectWriteText::TextWidth(std::string_view utf8, const TFontSpec& font) {
  // Measured in a box far wider than any line, so that nothing depends on overflowing it.
  constexpr float unbounded = 1.0e6F;
  const ComPtr<IDWriteTextLayout> layout = Layout(utf8, font, unbounded, unbounded);
  DWRITE_TEXT_METRICS metrics{};
  CheckHResult(layout->GetMetrics(&metrics), "GetMetrics");
  // Trailing spaces count, so "ab " measures wider than "ab".
  return metrics.widthIncludingTrailingWhitespace;
}

ComPtr<IDWriteTextLayout> DirectWriteText::CentredLine(std::string_view utf8, const TFontSpec& font,
                                                       float width, float height) {
  // The key owns a copy of the text because utf8 is only a view.
  const LineKey key{std::string(utf8),
                    {font.Family, std::bit_cast<std::uint32_t>(font.Size)},
                    std::bit_cast<std::uint32_t>(width),
                    std::bit_cast<std::uint32_t>(height)};
  return lines_.Get(key, [&] {
    ComPtr<IDWriteTextLayout> layout = Layout(utf8, font, width, height);
    // The alignments are set here, on the layout that the cache keeps and hands to every caller
    // with the same key.
    layout->SetTextAlignment(DWRITE_TEXT_ALIGNMENT_CENTER);
    layout->SetParagraphAlignment(DWRITE_PARAGRAPH_ALIGNMENT_CENTER);
    return layout;
  });
}

}  // namespace ui::win32
