/*
 * Declares the area of a source as a content field and reports values out of range.
 */
#include "engine/navigation/NavMeshSource.h"

#include "engine/content/Schema.h"
#include "engine/navigation/NavMesh.h"

namespace engine {

void NavMeshSource::describe(Schema<NavMeshSource>& s) {
    s.field("area", &NavMeshSource::area_).defaultValue(kWalkableArea).range(0, kAreaCount - 1);
    s.disallowMultiple();
    s.check([](const NavMeshSource& src, std::vector<std::string>& problems) {
        // setArea stores any value unchecked; with kAreaCount at 16, 15 passes and 16 is reported.
        if (src.area_ < 0 || src.area_ >= kAreaCount)
            problems.push_back("area must be from 0 to " + std::to_string(kAreaCount - 1) +
                               " (got " + std::to_string(src.area_) + ")");
    });
}

}  // namespace engine
