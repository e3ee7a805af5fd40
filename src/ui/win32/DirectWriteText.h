#pragma once

#include <dwrite.h>
#include <wrl/client.h>

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

#include "ui/Canvas.h"
#include "ui/win32/BoundedCache.h"
#include "ui/win32/Handles.h"

namespace ui::win32 {

// Text measured and laid out with DirectWrite, for every window of the program.
// A family that the system's font collection lacks is replaced, so that text never
// comes out blank: by Tahoma, then by the system's message font, then by the first
// family the collection holds. Formats and centred lines are kept, since the same few
// are asked for on every frame until the window's size changes.
class DirectWriteText final : public TextMeasurer {
 public:
  // DirectWrite from the system folder.
  DirectWriteText();

  float TextWidth(std::string_view utf8, const TFontSpec& font) override;
  // One unwrapped line centred both ways in a box of this size at the origin, the line
  // being as high as the font's ascent plus descent. Not to be changed: it is kept for the
  // next caller.
  Microsoft::WRL::ComPtr<IDWriteTextLayout> CentredLine(std::string_view utf8,
                                                        const TFontSpec& font, float width,
                                                        float height);

 private:
  struct Face {
    std::wstring family;
    // Per unit of font size.
    float ascent;
    float descent;
  };
  // Sizes are keyed by their bits, which order every value, not-a-number included.
  using FormatKey = std::pair<std::string, std::uint32_t>;
  struct LineKey {
    std::string text;
    FormatKey format;
    std::uint32_t width;
    std::uint32_t height;
    auto operator<=>(const LineKey&) const = default;
  };

  const Face& FaceFor(const std::string& family);
  bool HasFamily(const std::wstring& family) const;
  std::wstring FirstFamily() const;
  Face MakeFace(const std::wstring& family) const;
  Microsoft::WRL::ComPtr<IDWriteTextFormat> Format(const TFontSpec& font);
  Microsoft::WRL::ComPtr<IDWriteTextFormat> MakeFormat(const TFontSpec& font);
  Microsoft::WRL::ComPtr<IDWriteTextLayout> Layout(std::string_view utf8, const TFontSpec& font,
                                                   float width, float height);

  // Declared first, so that it goes after everything made by its factory.
  ModuleHandle dwrite_;
  Microsoft::WRL::ComPtr<IDWriteFactory> factory_;
  Microsoft::WRL::ComPtr<IDWriteFontCollection> fonts_;
  std::map<std::string, Face, std::less<>> faces_;
  // A layout has a size or two, each with a line per numeral, and the measuring font.
  BoundedCache<FormatKey, Microsoft::WRL::ComPtr<IDWriteTextFormat>> formats_{8};
  BoundedCache<LineKey, Microsoft::WRL::ComPtr<IDWriteTextLayout>> lines_{64};
};

}  // namespace ui::win32
