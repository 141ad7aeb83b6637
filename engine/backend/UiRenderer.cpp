#include "engine/backend/detail/UiRenderer.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/backend/detail/FillGeometry.h"
#include "engine/backend/detail/TextLayout.h"
#include "engine/core/Runtime.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace engine {

namespace {

bool isRootCanvas(const Canvas& canvas) {
    for (const GameObject* o = canvas.gameObject().parent(); o; o = o->parent())
        if (o->getComponent<Canvas>()) return false;
    return true;
}

Vec2 scale2(const GameObject& o) {
    const Vec3 s = o.transform().localScale();
    return {s.x, s.y};
}

}  // namespace

UiRenderer::UiRenderer(Shaders& shaders, Batch& batch, TextureCache& textures,
                       std::unique_ptr<Font> font)
    : shaders_(shaders), batch_(batch), textures_(textures), font_(std::move(font)) {
    if (font_) glyphs_ = std::make_unique<GlyphCache>(*font_);
}

void UiRenderer::draw(Runtime& runtime, glm::ivec2 size) {
    std::vector<Canvas*> canvases = runtime.findObjectsOfType<Canvas>();
    std::erase_if(canvases, [](const Canvas* c) { return !isRootCanvas(*c); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortOrder < b->sortOrder; });
    if (canvases.empty()) return;
    begin(size);
    const Vec2 screen(float(size.x), float(size.y));
    for (const Canvas* canvas : canvases)
        drawObject(canvas->gameObject(), canvasSpace(*canvas, screen));
    batch_.flush();
    glDisable(GL_SCISSOR_TEST);
    clip_.reset();
}

void UiRenderer::drawOverlay(const std::vector<OverlayShape>& shapes, glm::ivec2 size) {
    if (shapes.empty()) return;
    begin(size);
    for (const OverlayShape& shape : shapes) {
        if (shape.color.w > 0.f) {
            batch_.useTexture(textures_.white());
            batch_.addRect(shape.rect.min, shape.rect.max, {0.f, 0.f}, {1.f, 1.f}, shape.color);
        }
        if (!shape.text.empty())
            drawString(decodeUtf8(shape.text), std::max(1, int(std::lround(shape.textSize))),
                       shape.rect, TextAlignment::MiddleCenter, shape.textColor);
    }
    batch_.flush();
}

void UiRenderer::begin(glm::ivec2 size) {
    const auto& u = shaders_.unlit;
    glUseProgram(u.program.id());
    const glm::mat4 pixels = glm::ortho(0.f, float(size.x), 0.f, float(size.y), -1.f, 1.f);
    glUniformMatrix4fv(u.viewProj, 1, GL_FALSE, glm::value_ptr(pixels));
    glUniform1f(u.fogDensity, 0.f);
    glUniform1i(u.texture, 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

void UiRenderer::drawObject(const GameObject& object, const RectSpace& space) {
    if (!object.activeInHierarchy()) return;
    if (const Canvas* c = object.getComponent<Canvas>(); c && !c->enabled()) return;
    for (const auto& component : object.components()) {
        if (!component->enabled()) continue;
        if (const auto* image = dynamic_cast<const Image*>(component.get()))
            drawImage(*image, space.screen());
        else if (const auto* text = dynamic_cast<const Text*>(component.get()))
            drawText(*text, space);
    }
    const RectMask* mask = object.getComponent<RectMask>();
    const bool clips = mask && mask->enabled();
    const std::optional<Rect> outer = clip_;
    if (clips) {
        Rect r = space.screen();
        if (outer) r = {glm::max(r.min, outer->min), glm::min(r.max, outer->max)};
        r.max = glm::max(r.max, r.min);
        batch_.flush();
        clip_ = r;
        glEnable(GL_SCISSOR_TEST);
        glScissor(int(std::floor(r.min.x)), int(std::floor(r.min.y)),
                  int(std::ceil(r.max.x - r.min.x)), int(std::ceil(r.max.y - r.min.y)));
    }
    for (const Transform* child : object.transform().children()) {
        const GameObject& c = child->gameObject();
        drawObject(c, childSpace(space, c.getComponent<RectTransform>(), scale2(c)));
    }
    if (clips) {
        batch_.flush();
        clip_ = outer;
        if (outer)
            glScissor(int(std::floor(outer->min.x)), int(std::floor(outer->min.y)),
                      int(std::ceil(outer->max.x - outer->min.x)),
                      int(std::ceil(outer->max.y - outer->min.y)));
        else
            glDisable(GL_SCISSOR_TEST);
    }
}

void UiRenderer::drawImage(const Image& image, const Rect& rect) {
    if (image.color.w <= 0.f) return;
    const std::vector<Vec2> shape = fillTriangles(image.fillMethod, image.fillAmount());
    if (shape.empty()) return;
    std::vector<BatchVertex> vertices;
    vertices.reserve(shape.size());
    const Vec2 size = rect.size();
    for (const Vec2& p : shape)
        vertices.push_back({Vec3(rect.min + p * size, 0.f), {p.x, 1.f - p.y}, image.color});
    batch_.useTexture(textures_.texture(image.sprite));
    batch_.add(vertices.data(), vertices.size());
}

void UiRenderer::drawText(const Text& text, const RectSpace& space) {
    if (!glyphs_ || text.text.empty() || text.color.w <= 0.f) return;
    const int pixelSize = std::max(1, int(std::lround(float(text.fontSize) * space.scale.y)));
    drawString(decodeUtf8(text.text), pixelSize, space.screen(), text.alignment, text.color);
}

void UiRenderer::drawString(const std::u32string& codes, int pixelSize, const Rect& rect,
                            TextAlignment alignment, Color color) {
    if (!glyphs_) return;
    GlyphCache& cache = *glyphs_;
    const Shaper shape = [&](std::u32string_view s) { return cache.shape(s, pixelSize); };
    const auto placed = layoutText(codes, shape, cache.lineMetrics(pixelSize), rect, alignment);
    batch_.useTexture(cache.texture());
    for (const PlacedGlyph& g : placed) {
        const AtlasGlyph* glyph = cache.glyph(g.glyph, pixelSize);
        if (!glyph) {
            // The atlas is full: draw what refers to it, then start it afresh.
            batch_.flush();
            cache.clear();
            glyph = cache.glyph(g.glyph, pixelSize);
            if (!glyph) continue;
        }
        if (glyph->width == 0) continue;
        const Vec2 lo(g.pen.x + float(glyph->left), g.pen.y + float(glyph->top - glyph->height));
        const Vec2 hi = lo + Vec2(float(glyph->width), float(glyph->height));
        batch_.addRect(lo, hi, {glyph->uvTopLeft.x, glyph->uvBottomRight.y},
                       {glyph->uvBottomRight.x, glyph->uvTopLeft.y}, color);
    }
}

}  // namespace engine
