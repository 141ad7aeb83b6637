#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace app {

/// A command line that cannot be used; `what` is the one line shown to the user.
struct UsageError {
    std::string what;
};

/// Options shared by every subcommand, those of `play` and those of `bot`.
struct Options {
    std::string command;
    std::filesystem::path content;
    // play
    std::string scene = "0";  // a build index or a scene file
    bool headless = false;
    std::optional<long> frames;
    std::optional<double> seconds;
    double dt = 1.0 / 120.0;
    unsigned long long seed = 1;
    std::optional<std::filesystem::path> input;
    std::optional<std::filesystem::path> trace;
    /// Draw the frames offscreen and write the last one here as PNG.
    std::optional<std::filesystem::path> screenshot;
    /// With `screenshot`: also write every `screenshotStep`-th frame from this one on, each as
    /// the screenshot's name with the frame number (shot-00412.png).
    std::optional<long> screenshotFrom;
    long screenshotStep = 1;
    std::optional<std::filesystem::path> dataDir;
    bool editorRun = false;
    int screenWidth = 1280;
    int screenHeight = 720;
    /// none, desktop or jvm; unset: desktop in a window, none headless.
    std::optional<std::string> host;
    /// What the host reports as its "platformName" (desktop and jvm hosts).
    std::optional<std::string> platformName;
    /// The host's "EnableAD" at launch.
    std::optional<bool> enableAD;
    /// How the host ends rewarded videos: reward, fail or never.
    std::optional<std::string> rewardAnswer;
    /// Seconds a rewarded video plays before the host answers.
    std::optional<double> rewardDelay;
    /// Seconds the desktop host keeps between full-screen advertisements (and after launch).
    std::optional<double> adInterval;
    /// Real seconds from a full-screen advertisement's request to its showing (desktop host).
    std::optional<double> adHold;
    /// Reload the playing scene in place when a file it was made from is saved.
    bool watch = false;
    // schema
    /// Component types to list; empty lists every type.
    std::vector<std::string> types;
    /// List them as the Markdown reference of docs/components.md.
    bool markdown = false;
    // new-level
    /// The new level's name, which is its scene's name and file name.
    std::string levelName;
    /// The build index the new level takes.
    int slot = 0;
    // bot
    /// Where the winning scripts are: levelNN.input for build index NN.
    std::filesystem::path scripts;
    /// Play with the aiming bot instead of the scripts.
    bool aim = false;
    /// Play each level once for every seed from `first` to `last`.
    std::optional<std::pair<unsigned long long, unsigned long long>> seeds;
    /// Where the bot writes its reports as JSON.
    std::optional<std::filesystem::path> json;
    /// How many levels the bot plays at once, each in a process of its own; unset: one a core.
    std::optional<int> jobs;
};

/// `--help` was asked for; `text` lists the command's options with their meanings.
struct HelpRequest {
    std::string text;
};

/// Parses `args` (without the program name); throws UsageError or HelpRequest.
Options parseCommandLine(const std::vector<std::string>& args,
                         const std::filesystem::path& defaultContent);

}  // namespace app
