#pragma once
#include <memory>
#include <string>
#include <vector>

#include "engine/content/Schema.h"
#include "engine/core/Component.h"
#include "engine/ui/Sprite.h"

/// Which promotion channel the forwarder would read its lists from.
enum class ChannelName : int { Default = 0 };

/// Boot forwarder: the boot scene's only job is to move on to the menu. It also carries the
/// data of a cross-promotion feature that has no source: its lists are made empty and nothing
/// fills them or registers `instance`.
class AdManager : public engine::Component {
  public:
    std::string NextSceneToload;
    float timetoload = 0.f;
    std::string AllCommonUrl;
    bool IsPortrait = false;
    bool IsMenuLoaded = false;
    std::vector<std::shared_ptr<const engine::Sprite>> MgImgList;
    std::vector<std::shared_ptr<const engine::Sprite>> Iconlist;
    std::vector<std::shared_ptr<const engine::Sprite>> LandList;
    std::vector<std::string> MgImgLinkList;
    std::vector<std::string> MgLinkToList;
    std::vector<std::string> IconLinkList;
    std::vector<std::string> IconToList;
    std::vector<std::string> LandLinkList;
    std::vector<std::string> LandToList;
    static inline engine::Ref<AdManager> instance;
    bool IconLoaded = false;
    ChannelName channelName = ChannelName::Default;

    static void describe(engine::Schema<AdManager>& s);
    void start() override;

  private:
    bool IsMenuAdOpened = false;
};
