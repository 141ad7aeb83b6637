// The reference of every component type, as docs/components.md holds it.
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "app/SchemaMarkdown.h"
#include "engine/core/Component.h"
#include "engine/math/NumberText.h"

namespace app {

namespace {

/// `text` as it can stand in a table cell.
std::string cell(const std::string& text) {
    // A bare "|" would end the cell and a line break would end the row, so the first is escaped
    // and the second becomes a space. Empty text gives a dash.
    std::string out;
    for (char c : text) {
        if (c == '|') out += '\\';
        out += c == '\n' ? ' ' : c;
    }
    return out.empty() ? "—" : out;
}

std::string code(const std::string& text) {
    return "`" + text + "`";
}

/// `j` with every whole number written without a fraction ("15", not "15.0").
nlohmann::json tidy(nlohmann::json j) {
    // The bound keeps the cast well inside 64 bits and within the whole numbers a double holds
    // exactly. Infinity fails it and NaN fails the comparison, so both stay as they are, as does
    // 2.5.
    if (j.is_number_float() && std::trunc(j.get<double>()) == j.get<double>() &&
        std::fabs(j.get<double>()) < 1e15)
        return std::int64_t(j.get<double>());
    // Goes down into arrays and objects, so [1.0, 0.5] becomes [1, 0.5].
    if (j.is_structured())
        for (auto& e : j) e = tidy(e);
    return j;
}

// Matches the link target Markdown renderers commonly derive from a heading, for names of letters
// and digits. The cast is needed because tolower is undefined for negative char values.
std::string anchor(const std::string& name) {
    std::string out;
    for (char c : name) out += char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// A list of named values wins over a numeric range; a field with neither gets a dash.
std::string rangeOf(const engine::FieldInfo& f) {
    if (const auto names = f.valueNames(); !names.empty()) {
        std::string out;
        for (const auto& n : names) out += (out.empty() ? "" : ", ") + code(n);
        return out;
    }
    if (const auto& r = f.range())
        return engine::numberText(float(r->first)) + " to " + engine::numberText(float(r->second));
    return "—";
}

// Built from the middle outward, with spaces only between parts that exist: label "Speed", tooltip
// "fast" and header "Move" give "[Move] Speed (fast)".
std::string labelOf(const engine::FieldInfo& f) {
    std::string out = f.label();
    if (!f.tooltip().empty()) out += (out.empty() ? "" : " ") + ("(" + f.tooltip() + ")");
    if (!f.header().empty()) out = "[" + f.header() + "]" + (out.empty() ? "" : " " + out);
    return out;
}

// Reads the defaults from a newly created component, so the page follows what the type really
// starts with. The same pass fills the example, which keeps table and example on the same fields
// and values.
void fieldTable(std::string& out, const engine::ComponentType& type, const engine::Component& fresh,
                nlohmann::ordered_json& example) {
    out += "| field | type | default | range | label |\n|---|---|---|---|---|\n";
    for (const auto& f : type.fields) {
        if (f->isHidden()) continue;
        const nlohmann::json value = tidy(f->value(fresh));
        example[f->name()] = value;
        // Only the table says "none"; the example keeps the JSON null.
        const std::string shown = value.is_null() ? "none" : code(value.dump());
        out += "| " + code(f->name()) + " | " + f->typeName() +
               (f->isRequired() ? ", required" : "") + " | " + cell(shown) + " | " +
               cell(rangeOf(*f)) + " | " + cell(labelOf(*f)) + " |\n";
    }
}

// Appends nothing for a type with neither methods nor messages.
void operations(std::string& out, const engine::ComponentType& type) {
    if (!type.methods.empty()) {
        out += "\nOperations a button, an event binding or a delayed call may name: ";
        std::string list;
        for (const auto& [name, fn] : type.methods) list += (list.empty() ? "" : ", ") + code(name);
        out += list + ".\n";
    }
    if (!type.messages.empty()) {
        out += "\nHost messages (one text argument): ";
        std::string list;
        for (const auto& [name, fn] : type.messages)
            list += (list.empty() ? "" : ", ") + code(name);
        out += list + ".\n";
    }
}

void typeSection(std::string& out, const engine::ComponentType& type) {
    out += "\n## " + type.name + "\n\n";
    const std::unique_ptr<engine::Component> fresh = type.create();
    // The ordered JSON keeps insertion order, so "type" comes first and the fields follow as
    // declared.
    nlohmann::ordered_json example{{"type", type.name}};
    bool any = false;
    // A type whose fields are all hidden counts as having none; otherwise its table would be a
    // heading without rows.
    for (const auto& f : type.fields) any = any || !f->isHidden();
    if (any)
        fieldTable(out, type, *fresh, example);
    else
        out += "No fields to set.\n";
    if (!type.allowMultiple) out += "\nAt most one on an object.\n";
    operations(out, type);
    out += "\n```json\n" + example.dump(1) + "\n```\n";
}

}  // namespace

std::string schemaMarkdown(const engine::Registry& registry) {
    std::string out =
        "# Components\n\n"
        "Every component type a scene or prefab may put on an object, with the fields content "
        "may set. This page is what `longshot schema --markdown` prints; a test keeps the two "
        "equal, so after a change to a component's fields run\n"
        "`build/longshot schema --markdown > docs/components.md`. How scenes are written: "
        "[content.md](content.md).\n\n"
        "Each field lists its value type, the value a new component starts with (\"none\": an "
        "empty reference or asset), the values content may give it where they are limited, and "
        "the label (with its tooltip, and `[the group]` it opens) the authoring tools show. A "
        "required field must be set. Each type ends with an example object: the type with "
        "every field at its default, which content writes with only the fields it changes.\n\n";
    // The links and the sections walk the same registry in the same order.
    for (const auto& [name, type] : registry.types())
        out += "[" + name + "](#" + anchor(name) + ") ";
    // Turns the space after the last link into the line's end. With no types it replaces the
    // introduction's final line break with another, so the text is unchanged.
    out.back() = '\n';
    for (const auto& [name, type] : registry.types()) typeSection(out, *type);
    return out;
}

}  // namespace app
