/*
 * Opens one font file at the pixel sizes asked for and turns strings into textures that are reused
 * from frame to frame. Open must succeed first, because Font gives null while there is no path,
 * and measuring and rendering then return empty results. Render stamps each texture it returns
 * with the current frame number, and EndFrame advances that number and destroys the textures whose
 * stamp is too old.
 */
#include "desktop/FontCache.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "engine/core/Log.h"

namespace desktop {

namespace {
// Frames a rendered string stays cached without being drawn.
constexpr uint64_t kKeepFrames = 90;
// Strings are cut at this many bytes before rendering (a label, not a document).
constexpr size_t kMaxTextBytes = 4096;
}  // namespace

// Fonts have to be closed before TTF_Quit, and the textures go while their renderer still exists,
// or earlier through ClearTextures.
FontCache::~FontCache() {
  ClearTextures();
  for (auto& [size, font] : fonts_) TTF_CloseFont(font);
  fonts_.clear();
  if (ttfStarted_) TTF_Quit();
}

bool FontCache::Open(std::string path) {
  if (path.empty())
    if (const char* env = std::getenv("VANTOR_FONT"); env && *env) path = env;
  if (path.empty()) path = kDefaultFont;
  std::error_code ec;
  if (!std::filesystem::is_regular_file(path, ec)) {
    engine::Log::Warning("No font at " + path + ": texts are not drawn");
    return false;
  }
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      engine::Log::Warning(std::string("The font library did not start: ") + TTF_GetError());
      return false;
    }
    ttfStarted_ = true;
  }
  // Set before the call to Font, which opens nothing while the path is empty; cleared again on
  // failure so that ready() is false.
  path_ = path;
  if (!Font(14, TTF_STYLE_NORMAL)) {
    engine::Log::Warning("The font " + path + " could not be opened: texts are not drawn");
    path_.clear();
    return false;
  }
  return true;
}

// All styles of a size share one font object, so the style is set again whenever it differs from
// the last use. A failed open leaves null in the map and is tried again on the next call.
TTF_Font* FontCache::Font(int pixelSize, int style) {
  if (path_.empty()) return nullptr;
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  TTF_Font*& font = fonts_[pixelSize];
  if (!font) font = TTF_OpenFont(path_.c_str(), pixelSize);
  if (font && TTF_GetFontStyle(font) != style) TTF_SetFontStyle(font, style);
  return font;
}

engine::Vector2 FontCache::Measure(const std::string& text, int pixelSize, int style) {
  TTF_Font* font = Font(pixelSize, style);
  if (!font) return {0.f, 0.f};
  int w = 0, h = 0;
  const std::string cut = text.substr(0, kMaxTextBytes);
  // An empty string has no width but keeps the font's height.
  if (cut.empty() || TTF_SizeUTF8(font, cut.c_str(), &w, &h) != 0) return {0.f, static_cast<float>(TTF_FontHeight(font))};
  return {static_cast<float>(w), static_cast<float>(h)};
}

int FontCache::LineHeight(int pixelSize) {
  TTF_Font* font = Font(pixelSize, TTF_STYLE_NORMAL);
  return font ? TTF_FontLineSkip(font) : pixelSize;
}

FontCache::Rendered FontCache::Render(SDL_Renderer* renderer, const std::string& text, int pixelSize, int style) {
  if (text.empty() || !renderer) return {};
  // A texture belongs to the renderer that made it, so a change of renderer empties the cache.
  if (texturesOf_ != renderer) {
    ClearTextures();
    texturesOf_ = renderer;
  }
  // Clamped before the key is made, so sizes 2 and 6 share one entry.
  pixelSize = std::clamp(pixelSize, kMinPixelSize, kMaxPixelSize);
  auto key = std::make_tuple(text.substr(0, kMaxTextBytes), pixelSize, style);
  auto it = textures_.find(key);
  if (it != textures_.end()) {
    it->second.lastUsed = frame_;
    return it->second.rendered;
  }
  TTF_Font* font = Font(pixelSize, style);
  if (!font) return {};
  SDL_Surface* surface = TTF_RenderUTF8_Blended(font, std::get<0>(key).c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return {};
  Rendered r;
  r.texture = SDL_CreateTextureFromSurface(renderer, surface);
  r.width = surface->w;
  r.height = surface->h;
  SDL_FreeSurface(surface);
  if (!r.texture) return {};
  SDL_SetTextureBlendMode(r.texture, SDL_BLENDMODE_BLEND);
  textures_[std::move(key)] = Entry{r, frame_};
  return r;
}

void FontCache::EndFrame() {
  ++frame_;
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A string last drawn in frame 10 goes when the counter reaches 101.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      SDL_DestroyTexture(it->second.rendered.texture);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

void FontCache::ClearTextures() {
  for (auto& [key, entry] : textures_) SDL_DestroyTexture(entry.rendered.texture);
  textures_.clear();
}

}  // namespace desktop
