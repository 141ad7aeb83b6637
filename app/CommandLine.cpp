#include "app/CommandLine.h"

#include <charconv>
#include <cmath>

namespace app {

namespace {

template <class T>
T number(const std::string& flag, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end)
        throw UsageError{flag + " expects a number, got \"" + text + "\""};
    return value;
}

}  // namespace

const char* usage() {
    return "usage: longshot play [--scene N|FILE] [--headless] [--frames N] [--seconds S] [--dt D] "
           "[--seed N]\n"
           "                     [--input FILE] [--trace FILE] [--data-dir DIR] [--editor-run] "
           "[--screen WxH]\n"
           "                     [--host none|desktop|jvm] [--platform NAME] [--enable-ad "
           "true|false]\n"
           "                     [--reward-answer reward|fail|never] [--reward-delay S] "
           "[--ad-interval S]\n"
           "                     [--content DIR] [--frames N --screenshot FILE.png]\n"
           "       longshot validate [--content DIR]\n"
           "       longshot bot [--scripts DIR] [--seconds S] [--seed N] [--content DIR]\n"
           "       longshot schema [TYPE...]\n";
}

Options parseCommandLine(const std::vector<std::string>& args,
                         const std::filesystem::path& defaultContent) {
    if (args.empty()) throw UsageError{"no command given"};
    Options o;
    o.command = args[0];
    o.content = defaultContent;
    o.scripts = defaultContent.parent_path() / "tests/levels";
    if (o.command != "play" && o.command != "validate" && o.command != "bot" &&
        o.command != "schema")
        throw UsageError{"unknown command \"" + o.command + "\""};
    const bool play = o.command == "play";
    const bool bot = o.command == "bot";
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& flag = args[i];
        auto value = [&]() -> const std::string& {
            if (i + 1 >= args.size()) throw UsageError{flag + " needs a value"};
            return args[++i];
        };
        if (flag == "--content") {
            o.content = value();
        } else if (o.command == "schema" && !flag.starts_with("--")) {
            o.types.push_back(flag);
        } else if (bot && flag == "--scripts") {
            o.scripts = value();
        } else if (bot && flag == "--seconds") {
            o.seconds = number<double>(flag, value());
            if (!(*o.seconds > 0)) throw UsageError{"--seconds must be positive"};
        } else if (bot && flag == "--seed") {
            o.seed = number<unsigned long long>(flag, value());
        } else if (!play) {
            throw UsageError{"unknown option \"" + flag + "\" for " + o.command};
        } else if (flag == "--scene") {
            o.scene = value();
        } else if (flag == "--headless") {
            o.headless = true;
        } else if (flag == "--frames") {
            o.frames = number<long>(flag, value());
            if (*o.frames < 0) throw UsageError{"--frames cannot be negative"};
        } else if (flag == "--seconds") {
            o.seconds = number<double>(flag, value());
            if (!(*o.seconds >= 0)) throw UsageError{"--seconds cannot be negative"};
        } else if (flag == "--dt") {
            o.dt = number<double>(flag, value());
            if (!(o.dt > 0 && o.dt <= 1))
                throw UsageError{"--dt must be above 0 and at most 1 second"};
        } else if (flag == "--seed") {
            o.seed = number<unsigned long long>(flag, value());
        } else if (flag == "--input") {
            o.input = value();
        } else if (flag == "--trace") {
            o.trace = value();
        } else if (flag == "--screenshot") {
            o.screenshot = value();
        } else if (flag == "--data-dir") {
            o.dataDir = value();
        } else if (flag == "--editor-run") {
            o.editorRun = true;
        } else if (flag == "--screen") {
            const std::string& v = value();
            const auto x = v.find('x');
            if (x == std::string::npos) throw UsageError{"--screen expects WxH, got \"" + v + "\""};
            o.screenWidth = number<int>(flag, v.substr(0, x));
            o.screenHeight = number<int>(flag, v.substr(x + 1));
            if (o.screenWidth <= 0 || o.screenHeight <= 0)
                throw UsageError{"--screen sizes must be positive"};
        } else if (flag == "--host") {
            o.host = value();
            if (*o.host != "none" && *o.host != "desktop" && *o.host != "jvm")
                throw UsageError{"--host expects none, desktop or jvm, got \"" + *o.host + "\""};
        } else if (flag == "--platform") {
            o.platformName = value();
            if (o.platformName->empty()) throw UsageError{"--platform needs a name"};
        } else if (flag == "--enable-ad") {
            const std::string& v = value();
            if (v != "true" && v != "false")
                throw UsageError{"--enable-ad expects true or false, got \"" + v + "\""};
            o.enableAD = v == "true";
        } else if (flag == "--reward-answer") {
            o.rewardAnswer = value();
            if (*o.rewardAnswer != "reward" && *o.rewardAnswer != "fail" &&
                *o.rewardAnswer != "never")
                throw UsageError{"--reward-answer expects reward, fail or never, got \"" +
                                 *o.rewardAnswer + "\""};
        } else if (flag == "--reward-delay") {
            o.rewardDelay = number<double>(flag, value());
            if (!(*o.rewardDelay >= 0 && *o.rewardDelay <= 3600))
                throw UsageError{"--reward-delay must be from 0 to 3600 seconds"};
        } else if (flag == "--ad-interval") {
            o.adInterval = number<double>(flag, value());
            if (!(*o.adInterval >= 0 && *o.adInterval <= 86400))
                throw UsageError{"--ad-interval must be from 0 to 86400 seconds"};
        } else {
            throw UsageError{"unknown option \"" + flag + "\""};
        }
    }
    const char* hostOption = o.platformName   ? "--platform"
                             : o.enableAD     ? "--enable-ad"
                             : o.rewardAnswer ? "--reward-answer"
                             : o.rewardDelay  ? "--reward-delay"
                             : o.adInterval   ? "--ad-interval"
                                              : nullptr;
    if (hostOption && (o.host == "none" || (!o.host && o.headless)))
        throw UsageError{std::string(hostOption) +
                         " sets up a host: give --host desktop or --host jvm"};
    if (o.adInterval && o.host == "jvm")
        throw UsageError{
            "--ad-interval paces the desktop host's advertisements; the jvm host "
            "has no pacing"};
    if (o.screenshot && o.headless)
        throw UsageError{"--screenshot draws the frames; it cannot go with --headless"};
    if (o.screenshot && !o.frames)
        throw UsageError{"--screenshot needs --frames N (the frame that is written)"};
    return o;
}

}  // namespace app
