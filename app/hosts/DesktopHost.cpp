/*
 * Draws the host rules' panels over the game as labelled shapes and sends presses on their close
 * controls back to those rules. The panel list belongs to `rules_`; this side keeps no copy, so
 * `overlay` and `press` work out each position afresh from the screen size and the live list. Both
 * go through `closeControl`, and for the native panel through `nativeCard`, which is what keeps
 * the drawn button and the pressable area the same. Drawing walks the list forwards and pressing
 * walks it backwards, so the panel drawn last is the first to be offered a press.
 */
#include "app/hosts/DesktopHost.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace hosts {

using engine::OverlayShape;
using engine::Rect;
using engine::Vec2;
using engine::Vec4;

namespace {

// `modal`, `press` and `closeControl` all ask this, so a new kind that should block play has to be
// listed here to swallow presses and to get a corner close control.
bool coversTheGame(HostPanelKind kind) {
    return kind == HostPanelKind::FullScreen || kind == HostPanelKind::Page ||
           kind == HostPanelKind::RewardedVideo;
}

/// What every placeholder says of itself, so that nobody takes it for a broken screen.
std::string placeholderName(const HostPanel& p) {
    return "广告位 · " + p.method;
}

const Vec4 kDarkText{0.1f, 0.1f, 0.12f, 1.f};
const Vec4 kFaintText{0.75f, 0.78f, 0.85f, 1.f};
// In screen pixels, kept free on both sides of a button and also above the card's top edge.
constexpr float kButtonGap = 6.f;

/// The widest stretch of [0, width] that none of `blocked` (x ranges) touches, nearest the
/// middle among those at least `least` wide.
std::optional<std::pair<float, float>> freeStretch(std::vector<std::pair<float, float>> blocked,
                                                   float width, float least) {
    // The sweep below needs the ranges ordered by left edge, because it only ever moves `from` to
    // the right.
    std::sort(blocked.begin(), blocked.end());
    std::optional<std::pair<float, float>> best;
    float bestDistance = 0.f;
    float from = 0.f;
    auto consider = [&](float a, float b) {
        if (b - a < least) return;
        // Zero when the stretch contains the middle, else the gap between the middle and its
        // nearer end. With width 1000 and one button at 400 to 600, the stretches are 0 to 394 and
        // 606 to 1000, both 106 away; the strict comparison then keeps the left one.
        const float distance = std::max({0.f, a - width * 0.5f, width * 0.5f - b});
        if (!best || distance < bestDistance) best = std::pair{a, b}, bestDistance = distance;
    };
    for (const auto& [a, b] : blocked) {
        consider(from, a - kButtonGap);
        // The maximum matters for overlapping buttons: one lying inside an earlier, wider one must
        // not pull `from` back over it.
        from = std::max(from, b + kButtonGap);
    }
    consider(from, width);
    return best;
}

}  // namespace

DesktopHost::DesktopHost(engine::Runtime& runtime, StandInSettings settings)
    : runtime_(runtime), rules_(runtime, std::move(settings)) {}

bool DesktopHost::modal() const {
    return std::any_of(rules_.panels().begin(), rules_.panels().end(),
                       [](const HostPanel& p) { return coversTheGame(p.kind); });
}

// Empty without an event system, in which case `nativeCard` places the card as if there were no
// buttons at all.
std::vector<Rect> DesktopHost::gameButtons() const {
    std::vector<Rect> out;
    const auto* events = runtime_.service<engine::EventSystem>();
    if (!events) return out;
    for (const engine::Button* b : runtime_.findObjectsOfType<engine::Button>())
        out.push_back(events->screenRect(b->gameObject()));
    return out;
}

std::optional<Rect> DesktopHost::nativeCard(Vec2 s) const {
    const std::vector<Rect> buttons = gameButtons();
    const float wanted = s.x * 0.46f;
    // As wide and tall as it may be; shorter, then narrower, before it covers a game button.
    for (const float least : {s.x * 0.28f, s.x * 0.15f}) {
        // All five heights, from 17% down to 9% of the screen, are tried at the wider minimum
        // before the narrower one is allowed. A lower card can clear a button that blocks a taller
        // one, so the blocked ranges are gathered again for each height.
        for (int step = 0; step <= 4; ++step) {
            const float h = s.y * (0.17f - 0.02f * float(step));
            std::vector<std::pair<float, float>> blocked;
            for (const Rect& b : buttons)
                if (b.min.y < h + kButtonGap && b.max.y > 0.f && b.size().x > 0.f)
                    blocked.emplace_back(b.min.x, b.max.x);
            const auto stretch = freeStretch(std::move(blocked), s.x, least);
            if (!stretch) continue;
            const float w = std::min(wanted, stretch->second - stretch->first);
            // Centres the card on the screen as far as the stretch allows. On a 1280 wide screen
            // with 606 to 1280 free, the card is 588.8 wide, its centre may lie between 900.4 and
            // 985.6, and 640 is clamped to 900.4.
            const float middle =
                std::clamp(s.x * 0.5f, stretch->first + w * 0.5f, stretch->second - w * 0.5f);
            return Rect{{middle - w * 0.5f, 0.f}, {middle + w * 0.5f, h}};
        }
    }
    return std::nullopt;
}

// Nothing for an unknown id, for a banner or notice, and for a native card that found no place.
// The card's control scales with the card's height; the one for covering panels sits inside the
// upper right corner of their inner box, at least 96 by 40 pixels before its margin is taken off.
std::optional<Rect> DesktopHost::closeControl(int id, Vec2 s) const {
    for (const HostPanel& p : rules_.panels()) {
        if (p.id != id) continue;
        if (p.kind == HostPanelKind::Native) {
            const auto card = nativeCard(s);
            if (!card) return std::nullopt;
            const float side = card->size().y * 0.42f, margin = card->size().y * 0.08f;
            return Rect{{card->max.x - margin - side * 1.6f, card->max.y - margin - side},
                        {card->max.x - margin, card->max.y - margin}};
        }
        if (!coversTheGame(p.kind)) return std::nullopt;
        const Vec2 corner{s.x * 0.9f, s.y * 0.9f};
        const Vec2 size{std::max(96.f, s.x * 0.09f), std::max(40.f, s.y * 0.07f)};
        const Vec2 margin{s.y * 0.02f};
        return Rect{corner - margin - size, corner - margin};
    }
    return std::nullopt;
}

bool DesktopHost::press(Vec2 p, Vec2 screen) {
    const auto& panels = rules_.panels();
    for (auto it = panels.rbegin(); it != panels.rend(); ++it) {
        // Taken out before `close`, which removes the entry the iterator points to and may add a
        // notice; the loop returns straight afterwards for the same reason.
        const int id = it->id;
        const HostPanelKind kind = it->kind;
        const auto control = closeControl(id, screen);
        if (control && control->contains(p)) {
            rules_.close(id);
            return true;
        }
        // The topmost panel that covers the game keeps every press from it.
        if (coversTheGame(kind)) return true;
    }
    return false;
}

std::vector<OverlayShape> DesktopHost::overlay(Vec2 s) const {
    std::vector<OverlayShape> out;
    // Corners are fractions of the screen and the text size is a fraction of its height, so the
    // layout follows the window.
    auto box = [&](Vec2 lo, Vec2 hi, Vec4 color, std::string text = {}, float size = 0.f,
                   Vec4 ink = Vec4(1.f)) {
        out.push_back({Rect{lo * s, hi * s}, color, std::move(text), size * s.y, ink});
    };
    // The same, measured against the card, so its contents shrink with it.
    auto inCard = [&](const Rect& card, Vec2 lo, Vec2 hi, Vec4 color, std::string text, float size,
                      Vec4 ink) {
        const Vec2 d = card.size();
        out.push_back(
            {Rect{card.min + lo * d, card.min + hi * d}, color, std::move(text), size * d.y, ink});
    };
    for (const HostPanel& p : rules_.panels()) {
        switch (p.kind) {
            case HostPanelKind::Banner:
                box({0.3f, 0.f}, {0.7f, 0.07f}, {0.1f, 0.2f, 0.5f, 0.95f},
                    placeholderName(p) + "  " + p.title, 0.03f);
                break;
            case HostPanelKind::Native: {
                const auto card = nativeCard(s);
                if (!card) break;
                out.push_back({*card, {0.93f, 0.93f, 0.9f, 0.97f}, {}, 0.f, kDarkText});
                // A narrow card between the game's buttons leaves its picture out.
                const float text = card->size().x >= s.x * 0.3f ? 0.28f : 0.04f;
                if (text > 0.1f)
                    inCard(*card, {0.03f, 0.12f}, {0.25f, 0.88f}, {0.6f, 0.65f, 0.7f, 1.f}, "图片",
                           0.22f, kDarkText);
                // A fill with zero alpha leaves only the text to be seen; the other text rows
                // below use the same trick.
                inCard(*card, {text, 0.5f}, {0.7f, 0.88f}, {0.f, 0.f, 0.f, 0.f}, p.title, 0.26f,
                       kDarkText);
                inCard(*card, {text, 0.1f}, {0.97f, 0.42f}, {0.f, 0.f, 0.f, 0.f},
                       placeholderName(p), 0.18f, kDarkText);
                break;
            }
            case HostPanelKind::FullScreen:
            case HostPanelKind::Page:
                box({0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f, 0.f, 0.7f});
                box({0.1f, 0.1f}, {0.9f, 0.9f}, {0.15f, 0.17f, 0.22f, 0.97f});
                box({0.1f, 0.45f}, {0.9f, 0.6f}, {0.f, 0.f, 0.f, 0.f}, p.title, 0.06f);
                box({0.1f, 0.3f}, {0.9f, 0.4f}, {0.f, 0.f, 0.f, 0.f}, placeholderName(p), 0.04f,
                    kFaintText);
                break;
            case HostPanelKind::RewardedVideo: {
                const double seconds = rules_.settings().rewardSeconds;
                const double left = std::max(0.0, p.endsAt - rules_.now());
                box({0.f, 0.f}, {1.f, 1.f}, {0.f, 0.f, 0.f, 0.55f});
                box({0.1f, 0.1f}, {0.9f, 0.9f}, {0.08f, 0.1f, 0.16f, 0.9f});
                box({0.1f, 0.7f}, {0.9f, 0.8f}, {0.f, 0.f, 0.f, 0.f}, p.title + ": " + p.detail,
                    0.05f);
                box({0.1f, 0.6f}, {0.9f, 0.68f}, {0.f, 0.f, 0.f, 0.f}, placeholderName(p), 0.035f,
                    kFaintText);
                box({0.1f, 0.34f}, {0.9f, 0.56f}, {0.f, 0.f, 0.f, 0.f},
                    std::to_string(int(std::ceil(left - 1e-9))) + " 秒后获得奖励", 0.09f);
                // The share already watched: with 30 seconds in all and 7.5 left it is 0.75, and
                // the bar ends at 0.65 of the width. A length of zero counts as done instead of
                // dividing by zero.
                const float done = seconds > 0 ? float(1.0 - left / seconds) : 1.f;
                box({0.2f, 0.25f}, {0.8f, 0.28f}, {0.3f, 0.3f, 0.35f, 1.f});
                box({0.2f, 0.25f}, {0.2f + 0.6f * done, 0.28f}, {0.95f, 0.75f, 0.2f, 1.f});
                break;
            }
            case HostPanelKind::Notice:
                box({0.28f, 0.86f}, {0.72f, 0.95f}, {0.f, 0.f, 0.f, 0.75f}, p.title, 0.04f);
                break;
        }
        // Added after the panel's own shapes so that it lies on top of them.
        if (auto c = closeControl(p.id, s))
            out.push_back({*c, {0.85f, 0.2f, 0.2f, 1.f}, "关闭", c->size().y * 0.5f});
    }
    return out;
}

}  // namespace hosts
