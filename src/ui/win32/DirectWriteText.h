#pragma once

#include <dwrite.h>
#include <wrl/client.h>

#include <map>
#include <string>
#include <string_view>

#include "ui/Canvas.h"

namespace ui::win32 {

// Text measured and laid out with DirectWrite, for every window of the program.
// A family that the system's font collection lacks is replaced, so that text never
// comes out blank: by Tahoma, then by the system's message font, then by the first
// family the collection holds.
class DirectWriteText final : public TextMeasurer {
 public:
  DirectWriteText();

  float TextWidth(std::string_view utf8, const TFontSpec& font) override;
  // One unwrapped line centred both ways in a box of this size at the origin, the line
  // being as high as the font's ascent plus descent.
  Microsoft::WRL::ComPtr<IDWriteTextLayout> CentredLine(std::string_view utf8, const TFontSpec& font,
                                                        float width, float height);

 private:
  struct Face {
    std::wstring family;
    // Per unit of font size.
    float ascent;
    float descent;
  };

  const Face& FaceFor(const std::string& family);
  bool HasFamily(const std::wstring& family) const;
  std::wstring FirstFamily() const;
  Face MakeFace(const std::wstring& family) const;
  Microsoft::WRL::ComPtr<IDWriteTextLayout> Layout(std::string_view utf8, const TFontSpec& font,
                                                   float width, float height);

  Microsoft::WRL::ComPtr<IDWriteFactory> factory_;
  Microsoft::WRL::ComPtr<IDWriteFontCollection> fonts_;
  std::map<std::string, Face, std::less<>> faces_;
};

}  // namespace ui::win32
