// Plays the real game headless through the pointer, for tests and measurements.
//   autoplayer [--seconds N] [--seed N] [--report FILE] [--check] [--verbose]
//              [--policy default|reckless|farming] [--farm-minutes N] [--until act:N|final-chance:N]
//              [--until credits|final-screen] [--ending cashout|wait] [--final menu|prestige]
//              [--reload-every S]
//              [--save FILE] [--save-out FILE]
// --save starts from that save document (copied into the world's data folder) instead of a fresh
// one; --save-out saves at the end and copies the document there (to pick a run up again).
// --check: fails unless money grew (its peak passed the start: the end of a run may fall on a
// purchase), a money goal unlocked a ticket beyond the first, and a save and reload halfway kept
// money, table and levels.
// --until act:N stops once a run of act N has begun (and fails when the time ran out first);
// --until final-chance:N once a Final Chance has been bought in act N;
// --until credits plays on past the last act's Final Chance until the credits roll; --until
// final-screen through the credits (a key held) to the final screen and its press: --final menu
// (the default) presses the main-menu button, --final prestige holds the prestige button. --ending
// cashout (the default) cashes a won super final chance out; --ending wait leaves it and waits out the
// caller (the second ending then stands in for the credits).
// --reload-every S saves, reloads and compares the table every S game seconds. A whole-run report
// (per act: game time, money at the Final Chance, loans, bankruptcies, deaths, currency) is printed
// and written with --report; a soft lock, a broken invariant or an error line fails the run.
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "AutoPlayer.h"
#include "Scenes/GameScenes.h"
#include "engine/backends/null/TestWorld.h"
#include "engine/core/Log.h"

namespace {

// Takes the high-water mark that the Linux kernel keeps for this process, so a peak long past
// still counts. Where /proc has no such entry the result is -1, which goes into the summary line
// and the report as it is.
long PeakMemoryKb() {
    std::ifstream status("/proc/self/status");
    std::string line;
    // The line looks like "VmHWM:    51200 kB": strtol starts after the six characters of the
    // name, skips the blanks and stops at the unit, giving 51200.
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
    return -1;
}

// Works on its own copy, because sorting in place would destroy the frame order of the caller's
// list. It picks a real sample by nearest rank and never interpolates; an empty list gives 0.
double Percentile(std::vector<float> sorted, double p) {
    if (sorted.empty()) return 0;
    std::sort(sorted.begin(), sorted.end());
    // Adding 0.5 rounds to the nearest index: with 5 samples, p 0.95 gives 0.95 * 4 + 0.5 = 4.3,
    // so index 4, the largest. The min keeps the index inside the list if p goes above 1.
    const size_t i = std::min(sorted.size() - 1, static_cast<size_t>(p * (sorted.size() - 1) + 0.5));
    return sorted[i];
}

// Below a million the amount is a whole number, from there on three significant digits: 999999
// stays "999999" and 1234567 becomes "1.23e+06". Returning a std::string copies the text out of
// the local buffer.
std::string FormatMoney(double v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, v < 1e6 ? "%.0f" : "%.3g", v);
    return buf;
}

// Returns the exit code itself so that main can leave with "return Usage()". Code 2 means the run
// never started, code 1 that it was played and failed or its report could not be written.
int Usage() {
    std::fprintf(stderr,
                 "usage: autoplayer [--seconds N] [--seed N] [--report FILE] [--check] [--verbose]\n"
                 "                  [--policy default|reckless|farming] [--farm-minutes N]\n"
                 "                  [--until act:N|final-chance:N|credits|final-screen]\n"
                 "                  [--ending cashout|wait] [--final menu|prestige]\n"
                 "                  [--reload-every S] [--save FILE] [--save-out FILE]\n");
    return 2;
}

}  // namespace

// Goes through parsing, setting up the world, playing, printing, the report and then the verdict,
// in that order. The verdict comes last so that a failed run still leaves its whole summary and
// its report behind.
int main(int argc, char** argv) {
    float seconds = 180;
    unsigned long long seed = 1;
    std::string reportPath;
    std::string policyName = "default";
    float farmMinutes = 10;
    // Zero stands for "not asked for" in both act targets. The parser accepts only 1 to 5, so a
    // real target cannot be mistaken for it.
    int untilAct = 0;
    int untilFinalChance = 0;
    AutoPlayer::Goal goal = AutoPlayer::Goal::None;
    AutoPlayer::EndingChoice endingChoice = AutoPlayer::EndingChoice::CashOut;
    AutoPlayer::FinalChoice finalChoice = AutoPlayer::FinalChoice::Menu;
    float reloadEvery = 0;
    bool check = false, verbose = false;
    std::string savePath, saveOutPath;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // An option that needs a value but comes last on the command line fails its own branch,
        // falls through the whole chain and ends in the final Usage().
        const bool hasValue = i + 1 < argc;
        if (arg == "--seconds" && hasValue) {
            seconds = std::strtof(argv[++i], nullptr);
        } else if (arg == "--seed" && hasValue) {
            seed = std::strtoull(argv[++i], nullptr, 10);
        } else if (arg == "--report" && hasValue) {
            reportPath = argv[++i];
        } else if (arg == "--policy" && hasValue) {
            policyName = argv[++i];
            // The name is tested here, so a misspelt policy stops the program before a world is
            // built and before Policy::Named sees it.
            if (policyName != "default" && policyName != "reckless" && policyName != "farming")
                return Usage();
        } else if (arg == "--farm-minutes" && hasValue) {
            farmMinutes = std::strtof(argv[++i], nullptr);
        } else if (arg == "--until" && hasValue) {
            // The act forms and the goal forms fill separate variables. Giving --until twice, once
            // with act:2 and once with credits, therefore keeps both, and the verdict at the end
            // demands both.
            const std::string until = argv[++i];
            if (until.rfind("act:", 0) == 0) {
                // Skips the four characters of "act:". atoi turns text without a number into 0,
                // which the range test below refuses, so "act:3" gives 3 and "act:x" gives the
                // usage text.
                untilAct = std::atoi(until.c_str() + 4);
                if (untilAct < 1 || untilAct > 5) return Usage();
            } else if (until == "credits") {
                goal = AutoPlayer::Goal::Credits;
            } else if (until == "final-screen") {
                goal = AutoPlayer::Goal::FinalScreen;
            } else if (until.rfind("final-chance:", 0) == 0) {
                // 13 is the length of "final-chance:"; it has to change together with the prefix.
                untilFinalChance = std::atoi(until.c_str() + 13);
                if (untilFinalChance < 1 || untilFinalChance > 5) return Usage();
            } else {
                return Usage();
            }
        } else if (arg == "--ending" && hasValue) {
            const std::string choice = argv[++i];
            if (choice == "cashout")
                endingChoice = AutoPlayer::EndingChoice::CashOut;
            else if (choice == "wait")
                endingChoice = AutoPlayer::EndingChoice::Wait;
            else
                return Usage();
        } else if (arg == "--final" && hasValue) {
            const std::string choice = argv[++i];
            if (choice == "menu")
                finalChoice = AutoPlayer::FinalChoice::Menu;
            else if (choice == "prestige")
                finalChoice = AutoPlayer::FinalChoice::Prestige;
            else
                return Usage();
        } else if (arg == "--reload-every" && hasValue) {
            reloadEvery = std::strtof(argv[++i], nullptr);
            // Written as a negated comparison so that NaN, which strtof can parse from "nan", is
            // refused too; "reloadEvery <= 0" would let it through. Text that is no number becomes
            // 0 and is refused as well.
            if (!(reloadEvery > 0)) return Usage();
        } else if (arg == "--save" && hasValue) {
            savePath = argv[++i];
        } else if (arg == "--save-out" && hasValue) {
            saveOutPath = argv[++i];
        } else if (arg == "--check") {
            check = true;
        } else if (arg == "--verbose") {
            verbose = true;
        } else {
            return Usage();
        }
    }
    // Tested after the loop, so the position of --seconds does not matter. The negated form
    // catches NaN and zero, the upper limit of one day (86400 s) also catches infinity.
    if (!(seconds > 0) || seconds > 24 * 3600) return Usage();

    eng::TestWorld::Options options;
    options.seed = seed;
    // At a sixtieth of a second per frame, the default 180 s comes to 10800 frames.
    options.frameDelta = 1.0f / 60.0f;
    // Declared before the player, which is given a reference to it: locals are destroyed in
    // reverse order, so the player goes first.
    auto world = std::make_unique<eng::TestWorld>(options);
    if (verbose) eng::Log::AddSink(std::make_shared<eng::StderrSink>(eng::LogType::Warning));
    RegisterGameScenes(world->scenes());
    // The save is put in place before the player exists, so a game started by the player finds it
    // under the name save.json. The file named on the command line is only read.
    if (!savePath.empty()) {
        // With an error_code, copy_file reports an unreadable path here instead of throwing, so
        // the user gets a message and exit code 2.
        std::error_code ec;
        std::filesystem::copy_file(savePath, std::filesystem::path(world->DataPath()) / "save.json",
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) {
            std::fprintf(stderr, "autoplayer: cannot read the save %s: %s\n", savePath.c_str(), ec.message().c_str());
            return 2;
        }
    }

    // Gets the screen size from the same options the world was built with, so both work with one
    // size. Another value here would put the two at odds.
    AutoPlayer player(*world, seconds, verbose, options.screenSize);
    // All settings have to be made before Run, which plays the whole session in one call. Targets
    // that were not asked for are handed over as 0 or None.
    player.SetPolicy(AutoPlayer::Policy::Named(policyName, farmMinutes));
    player.SetUntilAct(untilAct);
    player.SetUntilFinalChance(untilFinalChance);
    player.SetReloadEvery(reloadEvery);
    player.SetGoal(goal);
    player.SetEndingChoice(endingChoice);
    player.SetFinalChoice(finalChoice);
    // Returns nothing: whatever happened is read from the player's getters afterwards. The check
    // flag goes in because the reload halfway through belongs to the play itself, while its result
    // is judged at the end of main.
    player.Run(check);

    if (!saveOutPath.empty()) {
        // Saving has to come before the copy, or save.json would hold an earlier state than the
        // end of the run. If the copy fails, a message is printed and the exit code stays as the
        // run itself decides it.
        player.SaveNow();
        std::error_code ec;
        std::filesystem::copy_file(std::filesystem::path(world->DataPath()) / "save.json", saveOutPath,
                                   std::filesystem::copy_options::overwrite_existing, ec);
        if (ec) std::fprintf(stderr, "autoplayer: cannot write %s: %s\n", saveOutPath.c_str(), ec.message().c_str());
    }
    // Read once, so that the summary, the report and the peak used by --check all rest on the same
    // end value.
    const double money = player.Money();
    const auto& times = player.FrameTimes();
    // Frame times are held in seconds and multiplied by 1e3 wherever they are shown, so 0.0042 is
    // printed as 4.200 ms.
    const double p50 = Percentile(times, 0.50), p95 = Percentile(times, 0.95), p99 = Percentile(times, 0.99);
    // Taken before the JSON report is built, so the memory for the report is not part of the
    // figure.
    const long peakKb = PeakMemoryKb();
    std::printf(
        "autoplayer: %.0f s, seed %llu: money %.2f -> %.2f, %d bought, %d cashed, %d frames, "
        "frame p50 %.3f ms p95 %.3f ms p99 %.3f ms, peak %ld kB\n",
        seconds, seed, player.StartMoney(), money, player.TicketsBought(), player.TicketsCashed(),
        player.Frames(), p50 * 1e3, p95 * 1e3, p99 * 1e3, peakKb);
    // The shares and margins belong to the chosen policy and come from GetPolicy(), while the
    // delays are constants of the Policy class and the same for every policy.
    std::printf(
        "policy %s (final chance margin %.2f, upgrade share %.2f, ticket share %.2f, prestige button after %.0f s); "
        "delays: call %.2f s, tree press %.2f s, confirm %.2f s, wheel %.2f s, gadget %.2f s, gadgets every %.0f s, "
        "eye patience %.1f s, final screen %.2f s, credits patience %.0f s\n",
        player.GetPolicy().name.c_str(), player.GetPolicy().finalChanceMargin,
        player.GetPolicy().upgradeShare, player.GetPolicy().ticketShare, player.GetPolicy().prestigeButtonAfter,
        AutoPlayer::Policy::CALL_ANSWER_DELAY, AutoPlayer::Policy::NODE_PRESS_DELAY,
        AutoPlayer::Policy::CONFIRM_DELAY, AutoPlayer::Policy::WHEEL_DELAY, AutoPlayer::Policy::GADGET_DELAY,
        AutoPlayer::Policy::GADGET_CHECK_EVERY, AutoPlayer::Policy::EYE_PATIENCE,
        AutoPlayer::Policy::FINAL_SCREEN_DELAY, AutoPlayer::Policy::CREDITS_PATIENCE);
    std::printf(
        "hands: %d upgrades, %d wheel steps, %d fed to the scratch bot, %d trashed, %d spells, %d timer winds, "
        "%d subscriptions, %d loans paid off\n",
        player.UpgradesBought(), player.WheelSteps(), player.BotFed(), player.Trashed(), player.SpellsCast(),
        player.TimerWinds(), player.SubscriptionsChosen(), player.LoansPaidOff());
    // A negative time or amount means the act had no Final Chance and is shown as "-". The strings
    // made by to_string and FormatMoney are temporaries that live until the whole printf call
    // ends, so their c_str() pointers hold that long.
    for (const auto& a : player.Acts())
        std::printf(
            "act %d: %.0f s (wall %.1f s) over %d run(s), first Final Chance at %s s, %d bought, money at the "
            "Final Chance %s, %d loans, %d bankruptcies, deaths %d by Final Chance / %d other, currency +%d -%d\n",
            a.act, a.gameTime, a.wallTime, a.runs,
            a.timeToFinalChance < 0 ? "-" : std::to_string(static_cast<long>(a.timeToFinalChance)).c_str(),
            a.finalChancesBought, a.moneyAtFinalChance < 0 ? "-" : FormatMoney(a.moneyAtFinalChance).c_str(),
            a.loans, a.bankruptcies, a.deathsFinalChance, a.deathsOther, a.currencyEarned, a.currencySpent);
    const AutoPlayer::EndingStats& ending = player.Ending();
    // Adds the unit itself, so a time that was never reached prints as a bare "-" and not as "-
    // s". The fraction is dropped: 75.9 becomes "75 s".
    auto secs = [](float s) { return s < 0 ? std::string("-") : std::to_string(static_cast<long>(s)) + " s"; };
    // An empty finalPressed means no button was pressed: the line then says "none" and leaves out
    // the remark on whether the press had an effect.
    std::printf(
        "ending: %d super final chance(s), %d won, %d lost, %d soul(s) spent, %d machine feeds, %d horizon "
        "windows; credits at %s (wall %s), final screen at %s (wall %s), second ending at %s (wall %s); "
        "final press %s%s; wall %.1f s in all\n",
        ending.superFinalChances, ending.superWins, ending.superLosses, ending.soulsSpent, ending.machineFeeds,
        ending.horizonWindows, secs(ending.creditsGameTime).c_str(), secs(ending.creditsWallTime).c_str(),
        secs(ending.finalScreenGameTime).c_str(), secs(ending.finalScreenWallTime).c_str(),
        secs(ending.secondEndingGameTime).c_str(), secs(ending.secondEndingWallTime).c_str(),
        ending.finalPressed.empty() ? "none" : ending.finalPressed.c_str(),
        ending.finalPressed.empty() ? "" : (ending.finalPressWorked ? " (worked)" : " (no effect seen)"),
        player.WallSeconds());
    std::printf(
        "reached act %d; %d tree nodes bought; %d reloads; soft locks %zu, invariant failures %zu, "
        "error lines %zu, reload mismatches %zu\n",
        player.ReachedAct(), player.NodesBought(), player.Reloads(), player.SoftLocks().size(),
        player.InvariantFailures().size(), player.ErrorLines().size(), player.ReloadMismatches().size());
    // Holds pointers because a braced list of the vectors themselves would copy them. The lines
    // follow in the order of the four counts printed just above, which is the only sign of which
    // list a line belongs to.
    for (const auto* list :
         {&player.SoftLocks(), &player.InvariantFailures(), &player.ErrorLines(), &player.ReloadMismatches()})
        for (const auto& line : *list) std::printf("  %s\n", line.c_str());

    if (!reportPath.empty()) {
        nlohmann::json report;
        report["seconds"] = seconds;
        report["seed"] = seed;
        report["startMoney"] = player.StartMoney();
        report["endMoney"] = money;
        report["ticketsBought"] = player.TicketsBought();
        report["ticketsCashed"] = player.TicketsCashed();
        report["frames"] = player.Frames();
        report["upgradesBought"] = player.UpgradesBought();
        report["customItemsOpened"] = player.CustomItemsOpened();
        report["callsAnswered"] = player.CallsAnswered();
        report["unlockedTickets"] = player.UnlockedTickets();
        // Created as an array on purpose: a default json value is null, so a run without samples
        // would otherwise write null where a reader expects []. The same holds for the acts below.
        nlohmann::json samples = nlohmann::json::array();
        // nlohmann::json turns a braced list of pairs that each start with a string into an
        // object, so every sample is stored with a "time" and a "money" member.
        for (const auto& s : player.MoneyOverTime())
            samples.push_back({{"time", s.time}, {"money", s.money}});
        report["moneyOverTime"] = samples;
        report["frameTimeMs"] = {{"p50", p50 * 1e3}, {"p95", p95 * 1e3}, {"p99", p99 * 1e3}};
        report["peakMemoryKb"] = peakKb;
        // Present only with --check, where an empty string means the reload halfway kept the game.
        // The reloadMismatches list further down is written for every run.
        if (check) report["reloadMismatch"] = player.ReloadMismatch();
        // Also holds payOffMultiple, which the printed policy line leaves out.
        report["policy"] = {{"name", player.GetPolicy().name},
                            {"finalChanceMargin", player.GetPolicy().finalChanceMargin},
                            {"upgradeShare", player.GetPolicy().upgradeShare},
                            {"ticketShare", player.GetPolicy().ticketShare},
                            {"payOffMultiple", player.GetPolicy().payOffMultiple},
                            {"prestigeButtonAfter", player.GetPolicy().prestigeButtonAfter}};
        report["delays"] = {{"callAnswer", AutoPlayer::Policy::CALL_ANSWER_DELAY},
                            {"treePress", AutoPlayer::Policy::NODE_PRESS_DELAY},
                            {"confirm", AutoPlayer::Policy::CONFIRM_DELAY},
                            {"wheel", AutoPlayer::Policy::WHEEL_DELAY},
                            {"gadget", AutoPlayer::Policy::GADGET_DELAY},
                            {"gadgetCheckEvery", AutoPlayer::Policy::GADGET_CHECK_EVERY},
                            {"eyePatience", AutoPlayer::Policy::EYE_PATIENCE},
                            {"finalScreen", AutoPlayer::Policy::FINAL_SCREEN_DELAY},
                            {"creditsPatience", AutoPlayer::Policy::CREDITS_PATIENCE}};
        report["hands"] = {{"wheelSteps", player.WheelSteps()},
                           {"fedToScratchBot", player.BotFed()},
                           {"trashed", player.Trashed()},
                           {"spellsCast", player.SpellsCast()},
                           {"timerWinds", player.TimerWinds()},
                           {"subscriptionsChosen", player.SubscriptionsChosen()},
                           {"loansPaidOff", player.LoansPaidOff()}};
        nlohmann::json acts = nlohmann::json::array();
        // The numbers go out raw: where the printed line shows "-", moneyAtFinalChance and
        // timeToFinalChance are negative here, and a reader of the report has to test for that.
        // The ending times below follow the same rule.
        for (const auto& a : player.Acts())
            acts.push_back({{"act", a.act},
                            {"gameTime", a.gameTime},
                            {"runs", a.runs},
                            {"moneyAtFinalChance", a.moneyAtFinalChance},
                            {"loans", a.loans},
                            {"bankruptcies", a.bankruptcies},
                            {"deathsByFinalChance", a.deathsFinalChance},
                            {"deathsOther", a.deathsOther},
                            {"currencyEarned", a.currencyEarned},
                            {"currencySpent", a.currencySpent},
                            {"wallTime", a.wallTime},
                            {"timeToFinalChance", a.timeToFinalChance},
                            {"finalChancesBought", a.finalChancesBought}});
        report["acts"] = acts;
        report["ending"] = {{"superFinalChances", ending.superFinalChances},
                            {"superWins", ending.superWins},
                            {"superLosses", ending.superLosses},
                            {"soulsSpent", ending.soulsSpent},
                            {"machineFeeds", ending.machineFeeds},
                            {"horizonWindows", ending.horizonWindows},
                            {"creditsGameTime", ending.creditsGameTime},
                            {"creditsWallTime", ending.creditsWallTime},
                            {"finalScreenGameTime", ending.finalScreenGameTime},
                            {"finalScreenWallTime", ending.finalScreenWallTime},
                            {"secondEndingGameTime", ending.secondEndingGameTime},
                            {"secondEndingWallTime", ending.secondEndingWallTime},
                            {"finalPressed", ending.finalPressed},
                            {"finalPressWorked", ending.finalPressWorked}};
        report["wallSeconds"] = player.WallSeconds();
        report["reachedAct"] = player.ReachedAct();
        report["nodesBought"] = player.NodesBought();
        report["reloads"] = player.Reloads();
        report["softLocks"] = player.SoftLocks();
        report["invariantFailures"] = player.InvariantFailures();
        report["errorLines"] = player.ErrorLines();
        report["reloadMismatches"] = player.ReloadMismatches();
        std::ofstream out(reportPath);
        out << report.dump(2) << "\n";
        // One test after writing also covers a file that could not be opened, since a failed open
        // leaves the stream in a failed state and the output is then dropped. This exit comes
        // before the verdict, so its messages are not printed.
        if (!out) {
            std::fprintf(stderr, "autoplayer: could not write %s\n", reportPath.c_str());
            return 1;
        }
    }

    // These three lists fail a run of any kind. Error lines are left out here and judged further
    // down, because they count only for some runs.
    bool wholeRunOk =
        player.SoftLocks().empty() && player.InvariantFailures().empty() && player.ReloadMismatches().empty();
    // A Final Chance bought in a later act satisfies the target too: with final-chance:2, a result
    // of 3 passes and 1 fails. The act target below compares in the same way.
    if (untilFinalChance > 0 && player.FinalChanceAct() < untilFinalChance) {
        std::fprintf(stderr, "autoplayer: no Final Chance bought in act %d\n", untilFinalChance);
        wholeRunOk = false;
    }
    if (untilAct > 0 && player.ReachedAct() < untilAct) {
        std::fprintf(stderr, "autoplayer: act %d not reached (act %d at the end)\n", untilAct,
                     player.ReachedAct());
        wholeRunOk = false;
    }
    if (goal != AutoPlayer::Goal::None && !player.GoalReached()) {
        std::fprintf(stderr, "autoplayer: %s not reached\n",
                     goal == AutoPlayer::Goal::Credits ? "the credits" : "the final screen's press");
        wholeRunOk = false;
    }
    // Error lines fail the run only if a target, a goal or repeated reloads were asked for. A
    // plain timed run, even one with --check, prints and reports them without failing because of
    // them.
    if (!player.ErrorLines().empty() &&
        (untilAct > 0 || untilFinalChance > 0 || reloadEvery > 0 || goal != AutoPlayer::Goal::None))
        wholeRunOk = false;
    // With --check the program goes on despite a failure, so that the messages of the tests below
    // are printed as well.
    if (!wholeRunOk && !check) return 1;
    if (check) {
        // Starts from the result so far, so the tests below can only turn a pass into a failure.
        // None of them returns early, and one run can name several reasons.
        bool ok = wholeRunOk;
        // Starts with the end value, in case it is higher than the samples. A run that starts with
        // 10, peaks at 60 and ends with 5 after a purchase has a peak of 60 and passes.
        double peak = money;
        for (const auto& sample : player.MoneyOverTime()) peak = std::max(peak, sample.money);
        // Money that merely stayed level fails, and so does a NaN, because the comparison is
        // negated.
        if (!(peak > player.StartMoney())) {
            std::fprintf(stderr, "autoplayer: money did not grow (%.2f, at most %.2f)\n", player.StartMoney(),
                         peak);
            ok = false;
        }
        // The first ticket does not count as progress, so the list needs at least two entries.
        if (player.UnlockedTickets().size() < 2) {
            std::fprintf(stderr, "autoplayer: no money goal unlocked a second ticket\n");
            ok = false;
        }
        // Asked first, because without a reload the mismatch text would be empty and look like a
        // reload that kept everything.
        if (!player.Reloaded()) {
            std::fprintf(stderr, "autoplayer: the run ended before the reload\n");
            ok = false;
        } else if (!player.ReloadMismatch().empty()) {
            std::fprintf(stderr, "autoplayer: the reload changed the game: %s\n",
                         player.ReloadMismatch().c_str());
            ok = false;
        }
        if (player.TicketsCashed() == 0) {
            std::fprintf(stderr, "autoplayer: no ticket was cashed out\n");
            ok = false;
        }
        return ok ? 0 : 1;
    }
    return 0;
}
