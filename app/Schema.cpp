/*
 * Prints the component types known to a runtime that installAll has filled, either as one Markdown
 * page or as plain lists of fields. Listings go to standard output and complaints to standard
 * error, so the output can be redirected to a file. The exit code is 2 for options that do not go
 * together, 1 when a named type is unknown, else 0.
 */
#include <iostream>

#include "app/Commands.h"
#include "app/SchemaMarkdown.h"
#include "app/Setup.h"
#include "engine/core/ComponentType.h"
#include "engine/core/Runtime.h"

namespace app {

namespace {

void list(const engine::ComponentType& type) {
    std::cout << type.name << '\n';
    for (const auto& f : type.fields) {
        if (f->isHidden()) continue;
        // A group header is printed above the field that carries it; a hidden field is skipped
        // along with its header.
        if (!f->header().empty()) std::cout << "  " << f->header() << '\n';
        std::cout << "  " << f->name() << ": " << f->typeName();
        if (f->isRequired()) std::cout << ", required";
        if (!f->label().empty()) std::cout << "  \"" << f->label() << '"';
        if (!f->tooltip().empty()) std::cout << "  (" << f->tooltip() << ')';
        std::cout << '\n';
    }
}

}  // namespace

int schema(const Options& options) {
    engine::Runtime runtime;
    installAll(runtime, options.content);
    const engine::Registry& registry = runtime.registry();
    if (options.markdown) {
        if (!options.types.empty()) {
            std::cerr << "longshot schema: --markdown lists every type; give no TYPE with it\n";
            return 2;
        }
        std::cout << schemaMarkdown(registry);
        return 0;
    }
    if (options.types.empty()) {
        for (const auto& [name, type] : registry.types()) list(*type);
        return 0;
    }
    // An unknown name does not stop the run: of two names with one unknown, the other is still
    // listed and the result is 1.
    int missing = 0;
    for (const std::string& name : options.types) {
        if (const engine::ComponentType* type = registry.find(name)) {
            list(*type);
        } else {
            std::cerr << "longshot schema: no component type called \"" << name << "\"\n";
            ++missing;
        }
    }
    return missing ? 1 : 0;
}

}  // namespace app
