#include "app/RunResultsWriter.h"

#include "platform/core/Time.h"
#include "profile/Stats.h"
#include "run/Data.h"
#include "run/Game.h"

const char* RunResultsWriter::Header() {
    return "run,distance,score,record,coins,diamonds,first_jump_level,forward_velocity_level,cash_level,"
           "parachute_level,game_time";
}

RunResultsWriter::~RunResultsWriter() {
    if (out_) std::fclose(out_);
}

bool RunResultsWriter::Open(const std::string& path) {
    out_ = std::fopen(path.c_str(), "a");
    return out_ != nullptr;
}

void RunResultsWriter::Start() {
    if (Game::Instance) listener_ = Game::Instance->gameOverSettled.AddListener([this] { OnRunOver(); });
}

void RunResultsWriter::OnDestroy() {
    if (listener_ && Game::Instance) Game::Instance->gameOverSettled.RemoveListener(listener_);
    listener_ = 0;
}

void RunResultsWriter::OnRunOver() {
    ++runs_;
    if (!out_) return;
    // The balances are those at the game over, before the result window pays this run; the
    // game time counts every simulated second of the session (menus and windows included).
    std::fprintf(out_, "%d,%.2f,%d,%d,%d,%d,%d,%d,%d,%d,%.2f\n", runs_, Data::s_discanceInAir,
                 Stats::scores(), Game::Instance && Game::Instance->lastRunWasRecord ? 1 : 0, Stats::coins(),
                 Stats::Diamonds(), Stats::firstJumpLevel(), Stats::forwardLevel(), Stats::cashLevel(),
                 Stats::parachuteLevel(), engine::Time::unscaledTimeAsDouble);
    // Flushed per line, so that a reader sees the run as soon as it is over.
    std::fflush(out_);
}
