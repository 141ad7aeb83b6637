/*
 * Turns a button click into an operation of the ad facade chosen by name: `request` is looked up
 * among the methods registered for the facade's type, so authored content needs no typed reference
 * to it.
 */
#include "game/monetisation/detail/AdRequestButton.h"

#include "engine/core/Runtime.h"
#include "engine/ui/Button.h"
#include "game/monetisation/AdEmpty.h"

void AdRequestButton::describe(engine::Schema<AdRequestButton>& s) {
    s.field("request", &AdRequestButton::request).required();
    s.method("Send", &AdRequestButton::Send);
    s.check([](const AdRequestButton& b, std::vector<std::string>& problems) {
        const engine::ComponentType* facade = b.gameObject().runtime().registry().find("AdEmpty");
        if (facade && !b.request.empty() && !facade->methods.contains(b.request))
            problems.push_back("request \"" + b.request + "\" is not an operation of AdEmpty");
    });
}

void AdRequestButton::awake() {
    if (auto* button = getComponent<engine::Button>())
        button->onClick.addListener(this, [this] { Send(); });
}

// The facade is fetched anew at each click. With no facade, or a name it has not registered, the
// click does nothing.
void AdRequestButton::Send() {
    AdEmpty* facade = AdEmpty::Instance.get();
    if (!facade) return;
    auto it = facade->type().methods.find(request);
    if (it != facade->type().methods.end()) it->second(*facade);
}
