/*
 * Turns the argument list into one filled Options, or leaves by throwing UsageError with a single
 * line to show, or HelpRequest with the help text. Small helpers declare options on CLI11
 * subcommands, and each option carries a callback that checks its text and writes it into the
 * shared Options while CLI11 parses. parseCommandLine builds the commands, runs the parse,
 * rewrites CLI11's own errors through explain, and then makes the checks that involve several
 * options at once. Those checks have to come last, because options may be given in any order.
 */
#include "app/CommandLine.h"

#include <CLI/CLI.hpp>

#include <charconv>
#include <cmath>
#include <functional>

namespace app {

namespace {

// Reads the whole of `text` as a T through std::from_chars, which ignores the locale and accepts
// neither leading spaces nor a plus sign. For an unsigned T a minus sign is refused too, so a seed
// of "-1" is an error and does not wrap round to a huge number.
template <class T>
T number(const std::string& flag, const std::string& text) {
    T value{};
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    // Both tests are needed. Empty text or a number too large for T sets `ec`, while "12abc"
    // parses as 12 without an error and is caught only because `ptr` stops at the "a".
    if (ec != std::errc() || ptr != end)
        throw UsageError{flag + " expects a number, got \"" + text + "\""};
    return value;
}

/// Declares option `name` taking one value shown as `form`; `take` reads it into the options.
void valued(CLI::App& app, const std::string& name, const std::string& form,
            const std::string& meaning, std::function<void(const std::string&)> take) {
    // The value is taken as a plain string so that CLI11 converts nothing itself: `take` does the
    // reading, and a bad value is reported in this program's own words.
    app.add_option_function<std::string>(name, std::move(take), meaning)
        ->option_text(form)
        ->multi_option_policy(CLI::MultiOptionPolicy::TakeLast);  // the last one given wins
}

/// Declares option `name` taking a path (a FILE or DIR, as `form` says); an empty one is refused
/// rather than read as the current folder.
void pathValued(CLI::App& app, const std::string& name, const std::string& form,
                const std::string& meaning, std::function<void(const std::string&)> take) {
    // `name` and `form` are captured by copy because the callback runs during the parse, long
    // after this function has returned and its arguments are gone.
    valued(app, name, form, meaning, [name, form, take = std::move(take)](const std::string& v) {
        if (v.empty())
            throw UsageError{name + " needs " + (form == "DIR" ? "a folder" : "a file") +
                             ", got \"\""};
        // Reached only with text that is not empty, so a path option that is set never holds an
        // empty path.
        take(v);
    });
}

/// `value` of `flag` when it is a finite number from `low` to `high`; `range` says which in
/// words.
double inRange(const std::string& flag, const std::string& text, double low, double high,
               const std::string& range) {
    // std::from_chars also reads "nan" and "inf" as doubles, so getting a value here does not yet
    // mean it is finite.
    const double value = number<double>(flag, text);
    // Both ends are allowed: with limits 0 and 86400, "86400" passes and "86400.5" does not. The
    // test is written as the negation of what is wanted, so a NaN, for which every comparison is
    // false, ends up refused.
    if (!(std::isfinite(value) && value >= low && value <= high))
        throw UsageError{flag + " must be " + range + ", got \"" + text + "\""};
    return value;
}

// The longest run a --seconds may ask for: a day.
constexpr double kMaxSeconds = 86400.0;

// Declares a switch that takes no value. It can only turn `on` to true; when it is absent the
// field keeps its default. The callback refers to the caller's field itself, so that field must
// outlive the parse.
void flag(CLI::App& app, const std::string& name, const std::string& meaning, bool& on) {
    app.add_flag_callback(
        name, [&on] { on = true; }, meaning);
}

// Shared by all five commands. The callback replaces the default folder that parseCommandLine put
// in `o.content` beforehand.
void contentOption(CLI::App& app, Options& o) {
    pathValued(app, "--content", "DIR", "use the content in DIR instead of the game's own",
               [&o](const std::string& v) { o.content = v; });
}

/// The host a run talks to and how that host behaves.
void hostOptions(CLI::App& play, Options& o) {
    // Only these three exact words get into `o.host`, which lets the checks at the end of
    // parseCommandLine compare it with "none" and "jvm" directly.
    valued(play, "--host", "none|desktop|jvm",
           "the host activity the game talks to; default desktop in a window, none headless",
           [&o](const std::string& v) {
               if (v != "none" && v != "desktop" && v != "jvm")
                   throw UsageError{"--host expects none, desktop or jvm, got \"" + v + "\""};
               o.host = v;
           });
    valued(play, "--platform", "NAME",
           "what the host reports as its platformName: VIVO (default), MI or OPPO; any other "
           "text is passed as given (the game then reads VIVO)",
           [&o](const std::string& v) {
               if (v.empty()) throw UsageError{"--platform needs a name"};
               o.platformName = v;
           });
    valued(play, "--enable-ad", "true|false",
           "the host's EnableAD at launch (default true); false also keeps the desktop host's "
           "advertisements, all but rewarded videos, from showing",
           [&o](const std::string& v) {
               if (v != "true" && v != "false")
                   throw UsageError{"--enable-ad expects true or false, got \"" + v + "\""};
               // Since both words were checked above, a false here can only come from "false". The
               // optional is set either way, so `--enable-ad false` still counts as given.
               o.enableAD = v == "true";
           });
    valued(play, "--reward-answer", "reward|fail|never",
           "how the host ends each rewarded video: Reward, fail, or no answer at all (default "
           "reward)",
           [&o](const std::string& v) {
               if (v != "reward" && v != "fail" && v != "never")
                   throw UsageError{"--reward-answer expects reward, fail or never, got \"" + v +
                                    "\""};
               o.rewardAnswer = v;
           });
    valued(play, "--reward-delay", "S",
           "seconds a rewarded video plays before that answer (desktop: real seconds of the run, "
           "default 5; jvm: wall-clock seconds on the host's own thread, default 0 = at once)",
           [&o](const std::string& v) {
               o.rewardDelay = number<double>("--reward-delay", v);
               // The value is stored before it is checked, which does no harm: the throw abandons
               // the whole Options, so the caller never sees it. Writing the range as a negated
               // "inside" test also refuses NaN, which a test for "below 0 or above 3600" would
               // let through.
               if (!(*o.rewardDelay >= 0 && *o.rewardDelay <= 3600))
                   throw UsageError{"--reward-delay must be from 0 to 3600 seconds"};
           });
    valued(play, "--ad-interval", "S",
           "desktop host: full-screen and native advertisements each wait S seconds after launch "
           "and after the last one of their kind shown (default 30)",
           [&o](const std::string& v) {
               o.adInterval = number<double>("--ad-interval", v);
               if (!(*o.adInterval >= 0 && *o.adInterval <= 86400))
                   throw UsageError{"--ad-interval must be from 0 to 86400 seconds"};
           });
    valued(play, "--ad-hold", "S",
           "desktop host: a full-screen advertisement shows S real seconds after its request "
           "(default 3; 0 shows it at once)",
           [&o](const std::string& v) {
               o.adHold = number<double>("--ad-hold", v);
               if (!(*o.adHold >= 0 && *o.adHold <= 600))
                   throw UsageError{"--ad-hold must be from 0 to 600 seconds"};
           });
}

void playOptions(CLI::App& play, Options& o) {
    valued(play, "--scene", "N|FILE", "start in build index N (default 0) or in a scene file",
           [&o](const std::string& v) { o.scene = v; });
    flag(play, "--headless", "no window; a fixed frame step, so a run is reproducible", o.headless);
    valued(play, "--frames", "N", "end after N frames", [&o](const std::string& v) {
        o.frames = number<long>("--frames", v);
        // A `long` reads "-5" without complaint, so the sign needs a check of its own.
        if (*o.frames < 0) throw UsageError{"--frames cannot be negative"};
    });
    valued(play, "--seconds", "S", "end after S seconds of real (unscaled) time (a finite number, at most 86400)",
           [&o](const std::string& v) {
               // Zero is accepted here, unlike for the bot's option of the same name.
               o.seconds = inRange("--seconds", v, 0.0, kMaxSeconds, "from 0 to 86400 seconds");
           });
    valued(play, "--dt", "D", "the headless frame step in seconds (default 1/120, from 0.0001 to 1/3)",
           [&o](const std::string& v) {
               // Finer steps would take for ever to play a second; coarser ones skip through
               // what the physics must see.
               o.dt = inRange("--dt", v, 1e-4, 1.0 / 3.0, "from 0.0001 to 1/3 of a second");
           });
    valued(play, "--seed", "N", "the seed of the game's random numbers (default 1)",
           [&o](const std::string& v) { o.seed = number<unsigned long long>("--seed", v); });
    pathValued(
        play, "--input", "FILE",
        "a script of timed input, one action a line: 0.5 press 640 360, 0.6 move 12 -4, 1.2 "
        "release, 2.0 click Canvas/Win/NextButton, # comment (times in real seconds since the "
        "run began; pixels from the bottom left)",
        [&o](const std::string& v) { o.input = v; });
    pathValued(play, "--trace", "FILE",
               "one JSON object a line for every observable event (scene, log, audio, host, "
               "hostMessage, timeScale, active, store, spawn, destroy, end); a trace that cannot be "
           "written whole fails the run",
               [&o](const std::string& v) { o.trace = v; });
    pathValued(play, "--data-dir", "DIR",
               "where prefs.json, the stored progress, lives (default $XDG_DATA_HOME/longshot)",
               [&o](const std::string& v) { o.dataDir = v; });
    flag(play, "--editor-run",
         "run as inside the authoring tools: authored debug values stand in for device values",
         o.editorRun);
    valued(play, "--screen", "WxH",
           "screen size in pixels (default 1280x720, landscape); the window's size too",
           [&o](const std::string& v) {
               // Splits at the first "x": "1280x720" gives "1280" and "720". A second "x" stays in
               // the height, as in "720x2", and `number` refuses it there.
               const auto x = v.find('x');
               if (x == std::string::npos)
                   throw UsageError{"--screen expects WxH, got \"" + v + "\""};
               o.screenWidth = number<int>("--screen", v.substr(0, x));
               o.screenHeight = number<int>("--screen", v.substr(x + 1));
               // `number` lets zero and negative sizes through, so after this both sides are at
               // least 1.
               if (o.screenWidth <= 0 || o.screenHeight <= 0)
                   throw UsageError{"--screen sizes must be positive"};
           });
    pathValued(
        play, "--screenshot", "FILE",
        "with --frames N: draw the N frames offscreen (at the fixed --dt step, so the picture "
        "does not depend on the machine) and write the last one as PNG (BMP when FILE ends in "
        ".bmp)",
        [&o](const std::string& v) { o.screenshot = v; });
    valued(play, "--screenshot-from", "F",
           "with --screenshot FILE: also write frame F and every K-th frame after it (K from "
           "--screenshot-step), as FILE with the frame number before its extension "
           "(shot-00412.png)",
           [&o](const std::string& v) {
               o.screenshotFrom = number<long>("--screenshot-from", v);
               if (*o.screenshotFrom < 1) throw UsageError{"--screenshot-from counts from 1"};
           });
    valued(play, "--screenshot-step", "K",
           "with --screenshot-from: write every K-th frame (default 1)",
           [&o](const std::string& v) {
               o.screenshotStep = number<long>("--screenshot-step", v);
               // The default is 1 as well, so a parsed Options never holds a step of zero or less.
               if (o.screenshotStep < 1) throw UsageError{"--screenshot-step must be 1 or more"};
           });
    hostOptions(play, o);
    contentOption(play, o);
}

void watchOption(CLI::App& play, Options& o) {
    flag(play, "--watch",
         "reload the scene in place when a file it was made from is saved; a save with problems "
         "shows them over the game and keeps the scene as it was",
         o.watch);
}

// The name is a positional argument, having no dashes, and CLI11 writes it straight into
// `o.levelName`. Both it and --slot must be given; when one is missing, explain passes on CLI11's
// own message.
void newLevelOptions(CLI::App& level, Options& o) {
    level.add_option("NAME", o.levelName, "the level's name: its scene name and file name")
        ->required();
    valued(level, "--slot", "N", "the build index the level takes, from 2 to 26",
           [&o](const std::string& v) {
               o.slot = number<int>("--slot", v);
               if (o.slot < 2 || o.slot > 26)
                   throw UsageError{"--slot must be a level's build index, from 2 to 26, got " + v};
           });
    // `valued` returns nothing, so the option is looked up again by name to mark it required. This
    // must follow its declaration, as CLI11 throws for a name it does not know.
    level.get_option("--slot")->required();
    contentOption(level, o);
}

void botOptions(CLI::App& bot, Options& o) {
    pathValued(bot, "--scripts", "DIR", "where the winning scripts are: levelNN.input for level NN",
               [&o](const std::string& v) { o.scripts = v; });
    valued(bot, "--seconds", "S", "the longest each level may play, in seconds (default 30)",
           [&o](const std::string& v) {
               o.seconds = inRange("--seconds", v, 0.0, kMaxSeconds, "from 0 to 86400 seconds");
               // inRange allows both of its ends, so zero has to be refused separately: the bot
               // needs some time to play in.
               if (*o.seconds == 0) throw UsageError{"--seconds must be positive"};
           });
    flag(bot, "--aim", "play with the aiming bot instead of the scripts", o.aim);
    valued(bot, "--seed", "N", "the seed of the game's random numbers (default 1)",
           [&o](const std::string& v) { o.seed = number<unsigned long long>("--seed", v); });
    // May be given together with --seed; bot() then uses this range and ignores the single seed.
    valued(bot, "--seeds", "A-B", "play every level once for each seed from A to B",
           [&o](const std::string& v) {
               const auto dash = v.find('-');
               if (dash == std::string::npos)
                   throw UsageError{"--seeds expects A-B, got \"" + v + "\""};
               // "3-7" is cut at the first dash into 3 and 7. "-7" leaves nothing before the dash
               // and "3--7" leaves "-7" after it; `number` refuses both.
               o.seeds = {number<unsigned long long>("--seeds", v.substr(0, dash)),
                          number<unsigned long long>("--seeds", v.substr(dash + 1))};
               // Equal ends are fine: "3-3" plays seed 3 alone.
               if (o.seeds->second < o.seeds->first)
                   throw UsageError{"--seeds expects A-B with A at most B, got \"" + v + "\""};
           });
    pathValued(bot, "--json", "FILE", "write the reports as JSON to FILE, for tools",
               [&o](const std::string& v) { o.json = v; });
    valued(bot, "--jobs", "N",
           "play N levels at once, each in a process of its own (default: one for each core; "
           "1 plays them one after another in this process)",
           [&o](const std::string& v) {
               o.jobs = number<int>("--jobs", v);
               if (*o.jobs < 1) throw UsageError{"--jobs must be at least 1, got " + v};
           });
    contentOption(bot, o);
}

constexpr const char* kCommands = "expected play, validate, bot, schema or new-level";

// The accepted options of `app`, for a line that names one that is not.
std::string optionList(const CLI::App& app) {
    // Builds text such as "--aim, --seed N": a switch has no option text and appears as its bare
    // name.
    std::string out;
    for (const CLI::Option* opt : app.get_options()) {
        // Positional arguments such as NAME have no long name, so `front()` below would fail on
        // them; --help is left out of the list.
        if (opt->get_name() == "--help" || opt->get_lnames().empty()) continue;
        std::string text = "--" + opt->get_lnames().front();
        if (!opt->get_option_text().empty()) text += " " + opt->get_option_text();
        out += (out.empty() ? "" : ", ") + text;
    }
    return out;
}

// One line for what CLI11 refused: the argument and what was expected instead.
std::string explain(const CLI::ParseError& e, const CLI::App& top, const CLI::App* command) {
    // `command` is the subcommand that was parsed, or null when none was, and it decides whether
    // the line speaks of an unknown command or an unknown option. For example `validate --fast`
    // gives: unknown option "--fast" for validate (expected --content DIR).
    if (const auto* extras = dynamic_cast<const CLI::ExtrasError*>(&e)) {
        (void)extras;
        const std::vector<std::string> rest = command ? command->remaining() : top.remaining();
        const std::string first = rest.empty() ? "" : rest.front();
        if (!command) return "unknown command \"" + first + "\" (" + kCommands + ")";
        return "unknown option \"" + first + "\" for " + command->get_name() + " (expected " +
               optionList(*command) + ")";
    }
    // A mistyped command also arrives as a missing subcommand, with the word left in
    // `remaining()`. A missing argument of a known command has `command` set and falls through to
    // the end.
    if (dynamic_cast<const CLI::RequiredError*>(&e) && !command)
        return top.remaining().empty()
                   ? std::string("no command given (") + kCommands + ")"
                   : "unknown command \"" + top.remaining().front() + "\" (" + kCommands + ")";
    if (dynamic_cast<const CLI::ArgumentMismatch*>(&e) && command) {
        // CLI11's message starts with the option's name and a colon. Matching the colon too keeps
        // --seed from claiming a message about --seeds.
        for (const CLI::Option* opt : command->get_options())
            if (std::string(e.what()).rfind(opt->get_name() + ":", 0) == 0)
                return opt->get_name() + " needs a value (" + opt->get_name() + " " +
                       opt->get_option_text() + ")";
    }
    return e.what();
}

}  // namespace

Options parseCommandLine(const std::vector<std::string>& args,
                         const std::filesystem::path& defaultContent) {
    // Declared before `top` because the callbacks hold references into it; it must stay in place
    // until the parse is over.
    Options o;
    o.content = defaultContent;
    // Taken from the default content folder: "/a/content" gives "/a/tests/levels". Giving
    // --content does not move it; only --scripts does.
    o.scripts = defaultContent.parent_path() / "tests/levels";

    CLI::App top{"Longshot, a sniper game played by touch.", "longshot"};
    top.require_subcommand(1);
    top.get_formatter()->column_width(38);
    // Must come before the subcommands are added, since each one copies the help flag from its
    // parent when it is created.
    top.set_help_flag("-h,--help", "print the command's options with their meanings");
    CLI::App* play = top.add_subcommand("play", "run the game from the boot scene");
    CLI::App* validate = top.add_subcommand(
        "validate", "check every scene and prefab; one line per problem, non-zero exit");
    CLI::App* bot = top.add_subcommand(
        "bot", "play every level headless with its winning script and report each outcome");
    CLI::App* schema =
        top.add_subcommand("schema", "list the component types content may use, with fields");
    CLI::App* newLevel = top.add_subcommand(
        "new-level", "write a level scene from the shared level frame and give it a build index");
    // Options belong to the command they are declared on, so `bot --frames 5` is refused even
    // though every command fills the same Options. Names such as --seconds that exist on two
    // commands write the same field, and only one command runs.
    playOptions(*play, o);
    watchOption(*play, o);
    contentOption(*validate, o);
    botOptions(*bot, o);
    contentOption(*schema, o);
    schema->add_option("TYPE", o.types, "component types to list (default: every type)");
    flag(*schema, "--markdown", "print the reference of docs/components.md instead", o.markdown);
    newLevelOptions(*newLevel, o);

    // CLI11 takes arguments from the back of the vector, so this overload of `parse` expects them
    // in reverse order.
    std::vector<std::string> reversed(args.rbegin(), args.rend());
    try {
        // The option callbacks run inside this call. A UsageError from one of them is not a CLI11
        // type, so none of the handlers below catches it and it reaches the caller unchanged.
        top.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        // CallForHelp derives from ParseError, so its handler has to stand before the general one,
        // or a request for help would be reported as an error.
        for (CLI::App* c : {play, validate, bot, schema, newLevel})
            if (c->parsed()) throw HelpRequest{c->help("longshot")};
        // "longshot nonsense --help" names no command there is: the same error as without it.
        if (!top.remaining().empty())
            throw UsageError{"unknown command \"" + top.remaining().front() +
                             "\" (expected play, validate, bot or schema)"};
        throw HelpRequest{top.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::CallForAllHelp&) {
        throw HelpRequest{top.help("", CLI::AppFormatMode::All)};
    } catch (const CLI::ParseError& e) {
        const CLI::App* command = nullptr;
        for (CLI::App* c : {play, validate, bot, schema, newLevel})
            if (c->parsed()) command = c;
        throw UsageError{explain(e, top, command)};
    }
    // A command added above must join these lists too; otherwise `o.command` would stay empty for
    // it.
    for (CLI::App* c : {play, validate, bot, schema, newLevel})
        if (c->parsed()) o.command = c->get_name();

    // Finds the first host setting that was given, to name it in the message. The optionals are
    // tested for being set, not for their value, so `--enable-ad false` and `--reward-delay 0`
    // count.
    const char* hostOption = o.platformName   ? "--platform"
                             : o.enableAD     ? "--enable-ad"
                             : o.rewardAnswer ? "--reward-answer"
                             : o.rewardDelay  ? "--reward-delay"
                             : o.adInterval   ? "--ad-interval"
                             : o.adHold       ? "--ad-hold"
                                              : nullptr;
    // No host means either an explicit "none" or the headless default. So `play --headless
    // --ad-hold 0` is refused, while adding `--host desktop`, or dropping --headless, makes it
    // valid.
    if (hostOption && (o.host == "none" || (!o.host && o.headless)))
        throw UsageError{std::string(hostOption) +
                         " sets up a host: give --host desktop or --host jvm"};
    // When both are given the message names --ad-interval.
    if ((o.adInterval || o.adHold) && o.host == "jvm")
        throw UsageError{std::string(o.adInterval ? "--ad-interval" : "--ad-hold") +
                         " paces the desktop host's advertisements; the jvm host has no pacing"};
    if (o.screenshot && o.headless)
        throw UsageError{"--screenshot draws the frames; it cannot go with --headless"};
    if (o.screenshot && !o.frames)
        throw UsageError{"--screenshot needs --frames N (the frame that is written)"};
    if (o.screenshotFrom && !o.screenshot)
        throw UsageError{"--screenshot-from writes a series beside --screenshot FILE: give it"};
    return o;
}

}  // namespace app
