#pragma once
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/backend/detail/Batch.h"
#include "engine/backend/detail/Font.h"
#include "engine/backend/detail/GlyphCache.h"
#include "engine/backend/detail/Occlusion.h"
#include "engine/backend/detail/Shaders.h"
#include "engine/backend/detail/TextureCache.h"
#include "engine/ui/HostOverlay.h"
#include "engine/ui/RectLayout.h"

namespace engine {

class Canvas;
class GameObject;
class Image;
class Runtime;
class Text;

/// Draws the screen-space canvases over the cameras' pictures: canvases by sort order, and
/// within one the hierarchy in order, parents under children. Rects come from the same layout
/// the pointer tests use.
class UiRenderer {
  public:
    /// `font` may be null: texts are then left out.
    UiRenderer(Shaders& shaders, Batch& batch, TextureCache& textures, std::unique_ptr<Font> font);

    /// Draws the canvases of `runtime` into the bound framebuffer of `size` pixels.
    void draw(Runtime& runtime, glm::ivec2 size);
    /// Where the canvases of `runtime`, drawn now, would cover the screen of `size` pixels
    /// with opaque pixels.
    Occlusion occlusion(Runtime& runtime, glm::ivec2 size);
    /// Draws the desktop host's panels, bottom to top, over what is drawn already.
    void drawOverlay(const std::vector<OverlayShape>& shapes, glm::ivec2 size);
    /// The font texts are drawn with, or null.
    Font* font() const { return font_.get(); }

  private:
    void begin(glm::ivec2 size);
    /// Continues with `texture`, and with the plain-colour program for the white one.
    void useTexture(GLuint texture);
    void drawString(const std::u32string& codes, int pixelSize, const Rect& rect,
                    TextAlignment alignment, Color color);
    /// Draws `object` and its children, or with `covered` set only gathers where they cover
    /// the screen opaquely.
    void drawObject(const GameObject& object, const RectSpace& space,
                    std::vector<PixelRect>* covered = nullptr);
    void setScissor(const std::optional<Rect>& clip);
    void drawImage(const Image& image, const Rect& rect);
    /// The parts of `rect` where `image` is drawn opaque, in screen pixels.
    void coverImage(const Image& image, const Rect& rect, std::vector<PixelRect>& covered);
    void drawText(const Text& text, const RectSpace& space);

    Shaders& shaders_;
    Batch& batch_;
    TextureCache& textures_;
    std::unique_ptr<Font> font_;
    std::unique_ptr<GlyphCache> glyphs_;
    /// The screen rect drawing is clipped to inside a masked object.
    std::optional<Rect> clip_;
    bool solid_ = false;  // the plain-colour program is bound
};

}  // namespace engine
