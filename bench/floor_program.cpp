// The floor of a start and of a level's first load, as a process: linked with the game's
// libraries, it reads the build list (and, given a scene, reads and parses that scene's files).
#include <BulletDynamics/Dynamics/btDiscreteDynamicsWorld.h>
#include <LinearMath/btAlignedAllocator.h>
#include <btBulletCollisionCommon.h>
#include <ogg/ogg.h>
#include <recastnavigation/DetourCrowd.h>
#include <recastnavigation/DetourNavMesh.h>
#include <recastnavigation/Recast.h>
#include <sndfile.h>
#include <vorbis/codec.h>

#include <cstdio>
#include <filesystem>

#include <stb_image.h>
#include "bench/Floors.h"

namespace {

// One use of each library the game links, never run, so that the linker keeps every one of them
// (and no other) as the game does: the floor pays for loading them.
void useTheGamesLibraries() {
    ogg_sync_state sync;
    ogg_sync_init(&sync);
    vorbis_info info;
    vorbis_info_init(&info);
    std::puts(sf_version_string());
    std::puts(stbi_failure_reason());
    dtFreeCrowd(dtAllocCrowd());
    dtFreeNavMesh(dtAllocNavMesh());
    rcFreeHeightField(rcAllocHeightfield());
    btAlignedFree(btAlignedAlloc(16, 16));
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher(&config);
    btDbvtBroadphase broadphase;
    btDiscreteDynamicsWorld world(&dispatcher, &broadphase, nullptr, &config);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 0) useTheGamesLibraries();
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: floor_program CONTENT [SCENE]\n");
        return 2;
    }
    const int scenes = bench::readBuildList(argv[1]);
    if (scenes < 0) {
        std::fprintf(stderr, "floor_program: %s/build.json: not a build list\n", argv[1]);
        return 1;
    }
    const int files = argc == 3 ? bench::parseSceneFiles(argv[1], argv[2]) : 0;
    std::printf("%d scenes, %d files\n", scenes, files);
    return 0;
}
