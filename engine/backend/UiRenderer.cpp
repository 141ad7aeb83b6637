/*
 * Draws the scene's canvas layers in pixel coordinates with y up, and can walk the same objects
 * without drawing to find the pixels that opaque images hide. One recursive walk serves both:
 * given a list it collects covered rectangles, otherwise it feeds the batch. Vertices wait in the
 * batch, so a change of program or scissor box during the walk flushes it first. The current mask
 * rectangle travels down the tree in a member and is cleared once a walk ends.
 */
#include "engine/backend/detail/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/detail/FillGeometry.h"
#include "engine/backend/detail/TextLayout.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasLayers.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

Vec2 scale2(const GameObject& o) {
    const Vec3 s = o.transform().localScale();
    return {s.x, s.y};
}

}  // namespace

UiRenderer::UiRenderer(Shaders& shaders, Batch& batch, TextureCache& textures,
                       std::unique_ptr<Font> font)
    : shaders_(shaders), batch_(batch), textures_(textures), font_(std::move(font)) {
    // Without a font this stays null, which the text methods test before they draw.
    if (font_) glyphs_ = std::make_unique<GlyphCache>(*font_);
}

void UiRenderer::draw(Runtime& runtime, glm::ivec2 size) {
    const Vec2 screen(float(size.x), float(size.y));
    const std::vector<CanvasLayer> layers = canvasLayers(runtime, screen);
    if (layers.empty()) return;
    begin(size);
    for (const CanvasLayer& layer : layers) drawObject(layer.canvas->gameObject(), layer.space);
    batch_.flush();
    glDisable(GL_SCISSOR_TEST);
    clip_.reset();
}

// Issues no draw calls, but asking for coverage can load a picture into a texture, so the GL
// context must be current here too.
Occlusion UiRenderer::occlusion(Runtime& runtime, glm::ivec2 size) {
    std::vector<PixelRect> covered;
    const Vec2 screen(float(size.x), float(size.y));
    for (const CanvasLayer& layer : canvasLayers(runtime, screen))
        drawObject(layer.canvas->gameObject(), layer.space, &covered);
    clip_.reset();
    return makeOcclusion(std::move(covered), size);
}

void UiRenderer::drawOverlay(const std::vector<OverlayShape>& shapes, glm::ivec2 size) {
    if (shapes.empty()) return;
    begin(size);
    for (const OverlayShape& shape : shapes) {
        // A fully transparent fill is skipped while its text is still drawn; the fill goes first
        // so that the text lies on top.
        if (shape.color.w > 0.f) {
            useTexture(textures_.white());
            batch_.addRect(shape.rect.min, shape.rect.max, {0.f, 0.f}, {1.f, 1.f}, shape.color);
        }
        if (!shape.text.empty())
            drawString(decodeUtf8(shape.text), std::max(1, int(std::lround(shape.textSize))),
                       shape.rect, shape.alignment, shape.textColor);
    }
    batch_.flush();
}

// Both programs get the matrix because useTexture() switches between them mid-frame. The screen
// program is left current, which is what solid_ = false records; the two must agree or the first
// switch is missed.
void UiRenderer::begin(glm::ivec2 size) {
    const glm::mat4 pixels = glm::ortho(0.f, float(size.x), 0.f, float(size.y), -1.f, 1.f);
    glUseProgram(shaders_.solid.program.id());
    glUniformMatrix4fv(shaders_.solid.viewProj, 1, GL_FALSE, glm::value_ptr(pixels));
    const auto& u = shaders_.screen;
    glUseProgram(u.program.id());
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(pixels));
    glUniform1i(u.texture, 0);
    solid_ = false;
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // Alpha has its own factors so that the target's opacity builds up: 0.5 over 0.5 gives 0.5 +
    // 0.5 * 0.5 = 0.75, where the colour factors would give 0.5.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiRenderer::useTexture(GLuint texture) {
    // The white texture only multiplies by one: plain colour is drawn without sampling it.
    const bool solid = texture == textures_.white();
    if (solid != solid_) {
        // Quads already queued were meant for the old program, so they are drawn before it
        // changes.
        batch_.flush();
        glUseProgram((solid ? shaders_.solid : shaders_.screen).program.id());
        solid_ = solid;
    }
    batch_.useTexture(texture);
}

// Draws the object's own components in order, then its children over them. An inactive object or a
// disabled canvas ends the walk for everything below it. With `covered` set, nothing is drawn and
// text is ignored, since it never counts as hiding what is behind.
void UiRenderer::drawObject(const GameObject& object, const RectSpace& space,
                            std::vector<PixelRect>* covered) {
    if (!object.activeInHierarchy()) return;
    if (const Canvas* c = object.getComponent<Canvas>(); c && !c->enabled()) return;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get())) {
            if (covered)
                coverImage(*image, space.screen(), *covered);
            else
                drawImage(*image, space.screen());
        } else if (const auto* text = dynamic_cast<const Text*>(component.get())) {
            if (!covered) drawText(*text, space);
        }
    }
    const RectMask* mask = object.getComponent<RectMask>();
    const bool clips = mask && mask->enabled();
    // The mask is applied after the object's own components, so it clips the children but not the
    // object's own image.
    const std::optional<Rect> outer = clip_;
    if (clips) {
        Rect r = space.screen();
        if (outer) r = {glm::max(r.min, outer->min), glm::min(r.max, outer->max)};
        // Masks that do not overlap would give a negative size, which glScissor rejects. With an
        // outer mask ending at x = 100 and an inner one starting at 150, max.x is raised to 150
        // and the width becomes 0, so nothing shows.
        r.max = glm::max(r.max, r.min);
        clip_ = r;
        if (!covered) setScissor(clip_);
    }
    for (const Transform* child : object.transform().children()) {
        const GameObject& c = child->gameObject();
        if (startsLayer(c)) continue;  // drawn in its own turn
        drawObject(c, childSpace(space, c.getComponent<RectTransform>(), scale2(c)), covered);
    }
    if (clips) {
        // Siblings visited next must see the clip that held before this object.
        clip_ = outer;
        if (!covered) setScissor(clip_);
    }
}

void UiRenderer::setScissor(const std::optional<Rect>& clip) {
    // The scissor box acts when vertices are drawn, not when they are queued, so those queued
    // under the old clip go out first.
    batch_.flush();
    if (!clip) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(int(std::floor(clip->min.x)), int(std::floor(clip->min.y)),
              int(std::ceil(clip->max.x - clip->min.x)), int(std::ceil(clip->max.y - clip->min.y)));
}

namespace {

bool fillsWholeRect(const Image& image) {
    return image.fillMethod == FillMethod::None || image.fillAmount() >= 1.f;
}

/// The part `unit` (of the unit square, y up) of `rect`.
Rect part(const Rect& rect, const Rect& unit) {
    // For a rect from x = 100 to 300, a unit part from 0.25 to 0.5 runs from 150 to 200.
    const Vec2 size = rect.size();
    return {rect.min + unit.min * size, rect.min + unit.max * size};
}

}  // namespace

void UiRenderer::drawImage(const Image& image, const Rect& rect) {
    if (image.color.w <= 0.f) return;
    // This also loads the picture, so the coverage lookup below finds its entry ready and does not
    // bind another texture.
    useTexture(textures_.texture(image.sprite));
    const bool opaqueColor = image.color.w >= 1.f;
    if (fillsWholeRect(image)) {
        // Cut by the picture's coverage: clear cells left out, opaque ones drawn unblended,
        // each cell with the same corners and texture coordinates it has in the whole quad.
        const SpriteCoverage& coverage = textures_.coverage(image.sprite);
        const CellCover whole = coverage.uniform();
        if (whole == CellCover::Clear) return;
        auto addPart = [&](const Rect& unit) {
            const Rect r = part(rect, unit);
            // v is flipped because y runs up on the screen while the picture's first row is its
            // top: unit y = 0 takes v = 1.
            batch_.addRect(r.min, r.max, {unit.min.x, 1.f - unit.min.y},
                           {unit.max.x, 1.f - unit.max.y}, image.color);
        };
        if (whole == CellCover::Opaque) {
            // Opaque texels still need blending when the tint is translucent.
            batch_.useBlending(!opaqueColor);
            addPart({Vec2(0.f), Vec2(1.f)});
        } else {
            batch_.useBlending(!opaqueColor);
            for (const Rect& unit : coverage.runs(CellCover::Opaque)) addPart(unit);
            batch_.useBlending(true);
            for (const Rect& unit : coverage.runs(CellCover::Mixed)) addPart(unit);
        }
        // Text and partly filled images do not set blending themselves and rely on finding it on.
        batch_.useBlending(true);
        return;
    }
    // A partial fill comes as triangles in the unit square, scaled to the rect below; it stays
    // blended and is not cut by coverage.
    const std::vector<Vec2> shape = fillTriangles(image.fillMethod, image.fillAmount());
    if (shape.empty()) return;
    std::vector<BatchVertex> vertices;
    vertices.reserve(shape.size());
    const Vec2 size = rect.size();
    for (const Vec2& p : shape)
        vertices.push_back({Vec3(rect.min + p * size, 0.f), {p.x, 1.f - p.y}, image.color});
    batch_.add(vertices.data(), vertices.size());
}

// Records only what surely hides the pixels behind it: a translucent tint or a partial fill adds
// nothing, and of a mixed picture just the opaque runs count. Rectangles are cut to the mask
// first, as pixels outside it are not drawn.
void UiRenderer::coverImage(const Image& image, const Rect& rect, std::vector<PixelRect>& covered) {
    if (image.color.w < 1.f || !fillsWholeRect(image)) return;
    auto cover = [&](Rect r) {
        if (clip_) r = {glm::max(r.min, clip_->min), glm::min(r.max, clip_->max)};
        if (const PixelRect p = pixelsInside(r); !p.empty()) covered.push_back(p);
    };
    const SpriteCoverage& coverage = textures_.coverage(image.sprite);
    switch (coverage.uniform()) {
        case CellCover::Opaque:
            cover(rect);
            break;
        case CellCover::Mixed:
            for (const Rect& unit : coverage.runs(CellCover::Opaque)) cover(part(rect, unit));
            break;
        case CellCover::Clear:
            break;
    }
}

void UiRenderer::drawText(const Text& text, const RectSpace& space) {
    if (!glyphs_ || text.text.empty() || text.color.w <= 0.f) return;
    // The font size follows the vertical scale: size 20 at scale 1.5 is shaped at 30 pixels. A
    // result that rounds to 0 is raised to 1.
    const int pixelSize = std::max(1, int(std::lround(float(text.fontSize) * space.scale.y)));
    drawString(decodeUtf8(text.text), pixelSize, space.screen(), text.alignment, text.color);
}

// Lays out the whole string first, then fetches each glyph from the atlas, so emptying the atlas
// midway does not disturb positions already worked out.
void UiRenderer::drawString(const std::u32string& codes, int pixelSize, const Rect& rect,
                            TextAlignment alignment, Color color) {
    if (!glyphs_) return;
    GlyphCache& cache = *glyphs_;
    const Shaper shape = [&](std::u32string_view s) { return cache.shape(s, pixelSize); };
    const auto placed = layoutText(codes, shape, cache.lineMetrics(pixelSize), rect, alignment);
    useTexture(cache.texture());
    for (const PlacedGlyph& g : placed) {
        const AtlasGlyph* glyph = cache.glyph(g.glyph, pixelSize);
        if (!glyph) {
            // The atlas is full: draw what refers to it, then start it afresh.
            batch_.flush();
            cache.clear();
            glyph = cache.glyph(g.glyph, pixelSize);
            // A glyph that does not come even from the emptied atlas is left out and the rest of
            // the string goes on.
            if (!glyph) continue;
        }
        if (glyph->width == 0) continue;
        // `top` is measured upwards from the pen: with top 12 and height 15 the quad's lower edge
        // lies 3 pixels below it.
        const Vec2 lo(g.pen.x + float(glyph->left), g.pen.y + float(glyph->top - glyph->height));
        const Vec2 hi = lo + Vec2(float(glyph->width), float(glyph->height));
        batch_.addRect(lo, hi, {glyph->uvTopLeft.x, glyph->uvBottomRight.y},
                       {glyph->uvBottomRight.x, glyph->uvTopLeft.y}, color);
    }
}

}  // namespace engine
