/*
 * Runs the referee as a child process over two pipes and chooses plausible shots for it to judge.
 * A test turns the current board into shot numbers, wraps them in a JSON request, sends that as
 * one line and waits for one line back. Randomness comes from the caller's generator alone, so
 * equal seeds and boards give equal shots. Closing the child's input, waiting for it and closing
 * its output happen in that order, and a descriptor or process id of -1 means there is none left
 * to use.
 */
#include "tests/game/referee/referee_test_support.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <sstream>

#include "game/common/board_geometry.h"
#include "game/common/board_layout.h"
#include "game/match/coin_controller.h"

namespace referee_test {

using namespace quorvel;
using referee::Board;
using referee::ShotNumbers;

// SplitMix64: the state moves by a fixed step and the result is mixed from a copy, so the sequence
// depends on the seed alone.
std::uint64_t Rng::next() {
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

float Rng::uniform(float lo, float hi) {
    // The top 53 bits fit a double exactly, giving u in [0, 1). The cast to float below can round
    // the largest u up to 1, so hi itself can come out.
    const double u = static_cast<double>(next() >> 11) / static_cast<double>(1ull << 53);
    return lo + static_cast<float>(u) * (hi - lo);
}

namespace {

// Distance from `p` to the segment a-b.
float segmentDistance(glm::vec2 p, glm::vec2 a, glm::vec2 b) {
    const glm::vec2 ab = b - a;
    const float len2 = glm::dot(ab, ab);
    // t is how far along a-b the nearest point lies, held to the ends. With a (0,0), b (4,0), p
    // (6,0), t is 1.5, cut to 1, and the distance is 2. A segment of no length measures to a.
    const float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    return glm::distance(p, a + t * ab);
}

// `width` is the centre distance at which the moving disc touches a puck, so callers pass the sum
// of both radii. `skip` is the puck being played, which would otherwise block its own line.
bool lineClear(const Board& b, glm::vec2 from, glm::vec2 to, float width, std::size_t skip) {
    for (std::size_t j = 0; j < b.pos.size(); ++j) {
        if (j == skip || !b.inPlay[j]) continue;
        if (segmentDistance(b.pos[j], from, to) < width) return false;
    }
    return true;
}

}  // namespace

// Takes the cheapest direct pot found over places, pucks and pockets, or a random legal shot if
// there is none. The board must still accept some shot from b.turn, because the last loop ends
// only on one.
ShotNumbers botShot(const Board& b, Rng& rng) {
    using namespace board;
    const int seat = b.turn;
    const referee::Bands& band = referee::shotBands();
    const float g = 9.81f;
    // The striker and the pucks both slide on the average of their friction and the board's.
    const float decel = g * 1.0f;
    struct Pick {
        float cost = std::numeric_limits<float>::infinity();
        ShotNumbers shot;
    } best;
    const bool ownFirst = !b.freeStyle;
    // The second pass runs only if the first found nothing. With ownFirst it then lets in the
    // other colour; in free style it retries the same pucks from newly drawn places.
    for (int pass = 0; pass < 2 && !std::isfinite(best.cost); ++pass) {
        for (int k = 0; k < 9; ++k) {
            ShotNumbers base;
            base.place = std::clamp(-1.2f + 0.3f * static_cast<float>(k) + rng.uniform(-0.1f, 0.1f),
                                    band.placeLo, band.placeHi);
            // Heading and thrust are fillers for asking whether the place is allowed; each
            // candidate works out its own below.
            base.heading = 0.0f;
            base.thrust = band.thrustLo;
            if (!referee::refusal(b, seat, base).empty()) continue;
            const glm::vec3 s3 = referee::planFor(seat, base).strikerPos;
            const glm::vec2 striker(s3.x, s3.z);
            for (std::size_t i = 0; i < b.pos.size(); ++i) {
                if (!b.inPlay[i]) continue;
                const int kind = referee::puckKind(static_cast<int>(i));
                if (ownFirst && pass == 0 && kind != referee::seatColour(seat) &&
                    kind != CoinController::COIN_QUEEN)
                    continue;
                for (int p = 0; p < 4; ++p) {
                    const glm::vec3 c3 = pocketCentre(p);
                    const glm::vec2 pocket(c3.x, c3.z);
                    const glm::vec2 puck = b.pos[i];
                    const float dist = glm::distance(pocket, puck);
                    if (dist < 1e-3f) continue;
                    const glm::vec2 u = (pocket - puck) / dist;
                    // Where the striker's centre must be on contact to send the puck along u. For
                    // a puck at (0,0) and a pocket at (3,4), u is (0.6, 0.8) and the ghost lies
                    // behind the puck, away from the pocket.
                    const glm::vec2 ghost = puck - u * (kStrikerRadius + kPuckRadius);
                    const glm::vec2 aim = ghost - striker;
                    const float aimLen = glm::length(aim);
                    if (aimLen < 1e-3f) continue;
                    const glm::vec2 a = aim / aimLen;
                    const float cut = glm::dot(a, u);
                    // cut is the cosine between the striker's path and the puck's, 1 being
                    // head-on. The limit drops angles above about 66 degrees and keeps the
                    // division by cut below from blowing up.
                    if (cut < 0.4f) continue;
                    // a.y is the board's z: seat 1 shoots towards +z and seat 2 towards -z, so
                    // sideways and backward aims are dropped.
                    if ((seat == 1 && a.y <= 0.05f) || (seat == 2 && a.y >= -0.05f)) continue;
                    if (!lineClear(b, striker, ghost, kStrikerRadius + kPuckRadius, i)) continue;
                    if (!lineClear(b, puck, pocket, 2.0f * kPuckRadius, i)) continue;
                    // Fast enough that the puck reaches the pocket with speed to spare.
                    const float puckSpeed = std::sqrt(2.0f * decel * dist * 2.0f) + 1.0f;
                    // Only the part of the striker's speed along u drives the puck, so a cut of
                    // 0.5 needs twice the speed of a head-on hit.
                    const float hitSpeed = puckSpeed / (1.114f * cut);
                    // Adds back what friction takes on the way: a hit at 3 after a run of 1 needs
                    // sqrt(9 + 19.62), about 5.35.
                    const float launch = std::sqrt(hitSpeed * hitSpeed + 2.0f * decel * aimLen);
                    const float thrust = std::clamp(launch * 576.0f, band.thrustLo, band.thrustHi);
                    // Straightness outweighs distance: a cut of 0.5 costs 2, a total path of 3
                    // only 0.3. The random part varies the choice between near equals.
                    const float cost =
                        (1.0f - cut) * 4.0f + 0.1f * (aimLen + dist) + rng.uniform(0.0f, 0.05f);
                    if (cost >= best.cost) continue;
                    ShotPlan plan;
                    plan.strikerPos = s3;
                    // Measured from +z towards +x, so a = (1, 0) gives 90, and (-1, 0) gives -90,
                    // which becomes 270.
                    plan.headingDegrees = glm::degrees(std::atan2(a.x, a.y));
                    if (plan.headingDegrees < 0.0f) plan.headingDegrees += 360.0f;
                    plan.thrust = thrust;
                    best.cost = cost;
                    best.shot = referee::numbersFor(seat, plan);
                    // Puts back the exact place that refusal accepted, whatever rounding the
                    // conversion to a plan and back brought.
                    best.shot.place = base.place;
                }
            }
        }
    }
    if (std::isfinite(best.cost)) {
        best.shot.heading = std::clamp(best.shot.heading, band.headingLo, band.headingHi);
        return best.shot;
    }
    // No clear line: a random shot up the board from a free place.
    for (;;) {
        ShotNumbers s;
        s.place = rng.uniform(band.placeLo, band.placeHi);
        float h = rng.uniform(-60.0f, 60.0f);
        s.heading = h < 0.0f ? h + 360.0f : h;
        s.thrust = rng.uniform(0.4f * band.thrustHi, band.thrustHi);
        if (referee::refusal(b, seat, s).empty()) return s;
    }
}

nlohmann::json shotRequest(const std::string& match, int seat, const ShotNumbers& shot) {
    return {{"cmd", "shot"},       {"match", match},          {"seat", seat},
            {"place", shot.place}, {"heading", shot.heading}, {"thrust", shot.thrust}};
}

RefereeProcess::RefereeProcess() {
    char dir[] = "/tmp/quorvel_referee_XXXXXX";
    // mkdtemp fills in the X's inside `dir`, so each process normally logs to its own folder.
    const char* made = ::mkdtemp(dir);
    logPath_ = std::string(made ? made : "/tmp") + "/stderr.log";
    int toChild[2], fromChild[2];
    if (::pipe(toChild) != 0) return;
    if (::pipe(fromChild) != 0) {
        ::close(toChild[0]);
        ::close(toChild[1]);
        return;
    }
    // Each side closes the pipe ends it does not use. A write end left open in the wrong process
    // would keep the reader from ever seeing end of input.
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(toChild[0], 0);
        ::dup2(fromChild[1], 1);
        const int err = ::open(logPath_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (err >= 0) ::dup2(err, 2);
        ::close(toChild[1]);
        ::close(fromChild[0]);
        ::execl(QUORVEL_BINARY, QUORVEL_BINARY, "--referee", static_cast<char*>(nullptr));
        ::_exit(127);
    }
    ::close(toChild[0]);
    ::close(fromChild[1]);
    if (pid < 0) {
        ::close(toChild[1]);
        ::close(fromChild[0]);
        return;
    }
    // A child that dies must not take the test with it through SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    pid_ = pid;
    in_ = toChild[1];
    out_ = fromChild[0];
}

RefereeProcess::~RefereeProcess() {
    // Killed first so that the wait in finish() cannot hang on a child that is still busy. After
    // an earlier finish() pid_ is -1 and nothing is done.
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        finish();
    }
}

void RefereeProcess::write(const std::string& bytes) {
    std::size_t done = 0;
    while (in_ >= 0 && done < bytes.size()) {
        // A pipe may take only part of the bytes, so the loop goes on from `done`; an error ends
        // it without a report.
        const ssize_t n = ::write(in_, bytes.data() + done, bytes.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

// One read may bring half a line or several, so the bytes after the newline stay in pending_ for
// the next call. Blocks until a line is complete; at end of output an unfinished line is not
// returned.
std::optional<std::string> RefereeProcess::readLine() {
    for (;;) {
        const auto nl = pending_.find('\n');
        if (nl != std::string::npos) {
            std::string line = pending_.substr(0, nl);
            pending_.erase(0, nl + 1);
            return line;
        }
        if (out_ < 0) return std::nullopt;
        char buf[65536];
        const ssize_t n = ::read(out_, buf, sizeof buf);
        if (n <= 0) return std::nullopt;
        pending_.append(buf, static_cast<std::size_t>(n));
    }
}

// `line` must hold no newline of its own, or it would reach the child as two lines for one answer
// read.
std::optional<std::string> RefereeProcess::askLine(const std::string& line) {
    write(line + "\n");
    return readLine();
}

std::optional<nlohmann::json> RefereeProcess::ask(const nlohmann::json& request) {
    const auto line = askLine(request.dump());
    if (!line) return std::nullopt;
    // The false turns parse exceptions off, so an unreadable answer gives nullopt just as no
    // answer does.
    nlohmann::json j = nlohmann::json::parse(*line, nullptr, false);
    if (j.is_discarded()) return std::nullopt;
    return j;
}

int RefereeProcess::finish() {
    // Closed before the wait, so a child reading to the end of its input can leave; waiting first
    // could block both.
    if (in_ >= 0) ::close(in_);
    in_ = -1;
    int status = -1;
    if (pid_ > 0) {
        if (::waitpid(pid_, &status, 0) != pid_) status = -1;
        pid_ = -1;
    }
    if (out_ >= 0) ::close(out_);
    out_ = -1;
    // This is the raw waitpid status: 0 is a normal exit with code 0, while exit code 1 reads as
    // 256. With no child to wait for it is -1, as on a second call.
    return status;
}

std::string RefereeProcess::log() const {
    std::ifstream f(logPath_);
    std::stringstream s;
    s << f.rdbuf();
    return s.str();
}

}  // namespace referee_test
