/*
 * Keeps the screen size with the orientation that follows from it, tells listeners about changes,
 * and hands web addresses to the opener when one is set.
 */
#include "engine/platform/Application.h"

#include <algorithm>
#include <cctype>

#include "engine/core/Runtime.h"

namespace engine {

Application& app() {
    auto* a = runtime().service<Application>();
    if (!a) throw std::logic_error("no application service");
    return *a;
}

void Application::setScreenSize(int w, int h) {
    // Listeners hear only of a real change, so a first report of 1280 by 720, the starting size,
    // tells them nothing.
    if (w == width_ && h == height_) return;
    width_ = w;
    height_ = h;
    // A screen taller than wide is held upright; the game's own screens are landscape.
    orientation_ = h > w ? ScreenOrientation::Portrait : ScreenOrientation::LandscapeLeft;
    for (auto& l : screenSizeListeners) l(w, h);
}

bool Application::openURL(const std::string& url) {
    std::string scheme = url.substr(0, url.find(':'));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return std::tolower(c); });
    const bool web =
        (scheme == "http" || scheme == "https") && url.find("://") == scheme.size() &&
        url.size() > scheme.size() + 3 &&
        std::none_of(url.begin(), url.end(), [](unsigned char c) { return c < 0x20 || c == 0x7f; });
    if (!web) {
        runtime_.log().warning("openURL refused (only http and https addresses open): " + url);
        return false;
    }
    opened_.push_back(url);
    if (opener_) opener_(url);
    return true;
}

void Application::quit() {
    runtime_.requestQuit();
}

}  // namespace engine
