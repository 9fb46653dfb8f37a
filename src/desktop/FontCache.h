#pragma once
// Text for the window: one font file (DejaVu Sans by default) opened at each pixel size in use,
// and rendered strings kept as textures while they are drawn (a string not drawn for a while is
// dropped). Strings are rendered white and tinted when drawn.
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include <SDL_render.h>
#include <SDL_ttf.h>

#include "engine/math/Vector2.h"

namespace desktop {

class FontCache {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  static constexpr int kMinPixelSize = 6;
  static constexpr int kMaxPixelSize = 400;

  FontCache() = default;
  ~FontCache();
  FontCache(const FontCache&) = delete;
  FontCache& operator=(const FontCache&) = delete;

  // Opens the font file (the environment variable VANTOR_FONT may name another); false, logged,
  // when there is none: texts are then not drawn.
  bool Open(std::string path = {});
  bool ready() const { return !path_.empty(); }

  // The size of a one-line string in pixels (TTF_STYLE_* bits in `style`).
  engine::Vector2 Measure(const std::string& text, int pixelSize, int style);
  int LineHeight(int pixelSize);

  struct Rendered {
    SDL_Texture* texture = nullptr;
    int width = 0;
    int height = 0;
  };
  // A white texture of a one-line string (empty when it cannot be rendered).
  Rendered Render(SDL_Renderer* renderer, const std::string& text, int pixelSize, int style);

  // Drops the textures not used for a while; call once per drawn frame.
  void EndFrame();
  // Drops every texture (the renderer is going away).
  void ClearTextures();

 private:
  TTF_Font* Font(int pixelSize, int style);

  struct Entry {
    Rendered rendered;
    uint64_t lastUsed = 0;
  };
  std::string path_;
  bool ttfStarted_ = false;
  std::map<int, TTF_Font*> fonts_;
  std::map<std::tuple<std::string, int, int>, Entry> textures_;
  SDL_Renderer* texturesOf_ = nullptr;
  uint64_t frame_ = 0;
};

}  // namespace desktop
