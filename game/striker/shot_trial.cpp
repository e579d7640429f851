/*
 * Plays one shot through a physics world and records what it potted and where the pieces came to
 * rest. The constructors all end in the setUp that takes TrialPieces, which lists the pucks first
 * and the striker last and, given a plan, fires it. run then repeats a frame of beginFrame, the
 * fixed steps with afterStep behind each, and endFrame, which alone decides that the shot is over.
 * tryShotExactly drives the same class in a forked child and brings the outcome back through a
 * pipe.
 */
#include "game/striker/shot_trial.h"

#include <cmath>
#include <cstring>

#include <sys/wait.h>
#include <unistd.h>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/transform.h"
#include "engine/physics/collider.h"
#include "engine/physics/scene_physics.h"
#include "game/board/coin_controller.h"
#include "game/common/tags.h"
#include "game/striker/striker_controller.h"

namespace quorvel {
namespace {

engine::PhysicsWorld& liveWorld() {
    // Moves made by code this frame reach the bodies first, as they would before the next step.
    return *engine::scenePhysics();
}

// A striker stands still under this squared speed, a puck under the second (the match's rest
// test).
constexpr float kStrikerStill = 0.001f;
// Both limits are squared: a puck counts as still below 0.01 units a second, the striker already
// below about 0.03.
constexpr float kPuckStill = 0.0001f;
// The pieces' spin follows their squared speed above this, as their objects turn.
constexpr float kSpinFrom = 0.01f;
// The match checks for the end of a shot once a second has passed since the release.
constexpr int kFramesBeforeRestCheck = 60;

}  // namespace

// world_ is taken from copy_, which works because copy_ is declared first and so is built first.
ShotTrial::ShotTrial(const std::vector<CoinController*>& pucks, StrikerController& shooter,
                     const std::optional<ShotPlan>& plan)
    : copy_(std::in_place, liveWorld()), world_(&copy_->world()) {
    setUp(pucks, shooter, plan);
}

ShotTrial::ShotTrial(engine::PhysicsWorld& world, const std::vector<CoinController*>& pucks,
                     StrikerController& shooter, const std::optional<ShotPlan>& plan)
    : world_(&world) {
    setUp(pucks, shooter, plan);
}

ShotTrial::ShotTrial(engine::PhysicsWorld& world, const TrialPieces& pieces, const ShotPlan& plan)
    : world_(&world) {
    // The setUp for laid-out pieces does not fill coinPos, so the starting places are noted here;
    // a puck whose body is not valid at the end keeps this value.
    for (std::size_t i = 0; i < pieces.pucks.size() && i < outcome_.coinPos.size(); ++i)
        outcome_.coinPos[i] = world.position(pieces.pucks[i].body);
    setUp(pieces, plan);
}

void ShotTrial::setUp(const std::vector<CoinController*>& pucks, StrikerController& shooter,
                      const std::optional<ShotPlan>& plan) {
    TrialPieces board;
    // The outcome has room for 19 pucks; later ones in the list are left out. A puck's index here
    // is the number reported in potted.
    for (std::size_t i = 0; i < pucks.size() && i < outcome_.coinPos.size(); ++i) {
        CoinController* c = pucks[i];
        auto* col = c->object().getComponent<engine::Collider>();
        TrialPieces::Piece p;
        p.queen = c->coinType == CoinController::COIN_QUEEN;
        p.inPlay = c->isCoinActive && c->object().activeInHierarchy() && !c->isResettingCoin &&
                   !c->isUndoing;
        // The collider names a body of the live world; mapped turns it into its twin in the copy,
        // or leaves it alone when the trial runs on the world itself.
        p.body = col ? mapped(col->body()) : engine::BodyId{};
        p.rotation = c->transform().rotation();
        p.syncedYaw = col ? col->syncedYaw() : 0.0f;
        outcome_.coinPos[i] = c->transform().position();
        board.pucks.push_back(p);
    }
    if (engine::Collider* col = shooter.strikerCollider()) {
        board.striker.body = mapped(col->body());
        board.striker.syncedYaw = col->syncedYaw();
        board.striker.rotation = col->transform().rotation();
    }
    setUp(board, plan);
}

void ShotTrial::setUp(const TrialPieces& board, const std::optional<ShotPlan>& plan) {
    engine::PhysicsWorld& w = *world_;
    // Rounded to whole steps and never below one: a fixed step of 1/240 s gives 4 a frame, while
    // one of 1/20 s would round to 0 and is raised to 1.
    stepsPerFrame_ = std::max(1, static_cast<int>(std::lround((1.0f / 60.0f) / w.fixedStep())));
    for (std::size_t i = 0; i < board.pucks.size() && i < outcome_.coinPos.size(); ++i) {
        const TrialPieces::Piece& from = board.pucks[i];
        Piece p;
        p.coin = static_cast<int>(i);
        p.queen = from.queen;
        p.inPlay = from.inPlay;
        p.body = from.body;
        p.rotation = from.rotation;
        p.syncedYaw = from.syncedYaw;
        outcome_.inPlay[i] = p.inPlay;
        pieces_.push_back(p);
    }
    Piece s;
    s.body = board.striker.body;
    s.syncedYaw = board.striker.syncedYaw;
    s.rotation = board.striker.rotation;
    striker_ = pieces_.size();
    pieces_.push_back(s);
    if (plan && w.isValid(s.body)) {
        // Placed and turned as the computer places and turns its striker, then released.
        Piece& p = pieces_[striker_];
        p.rotation = engine::Transform::fromEuler(glm::vec3(0.0f, plan->headingDegrees, 0.0f));
        w.setPosition(p.body, plan->strikerPos);
        const float yaw = engine::Transform::yawOf(p.rotation);
        w.setYaw(p.body, yaw);
        // afterStep turns the piece by the difference from syncedYaw, so without this the heading
        // would be added a second time.
        p.syncedYaw = yaw;
        // Motion left from before is cleared ahead of the force, so the shot depends on the plan's
        // thrust alone.
        w.setVelocity(p.body, glm::vec3(0.0f));
        w.setAngularVelocityY(p.body, 0.0f);
        w.setTrigger(p.body, false);
        w.addForce(p.body, p.rotation * glm::vec3(0, 0, 1) * plan->thrust);
    }
}

bool ShotTrial::run(int maxSteps) {
    engine::PhysicsWorld& w = *world_;
    for (int i = 0; i < maxSteps && !done_; ++i) {
        // stepInFrame_ outlives the call, so a slice may stop inside a frame. With 4 steps a
        // frame, run(6) ends two steps into the second frame, and the next call goes on from there
        // without another beginFrame.
        if (stepInFrame_ == 0) beginFrame();
        w.step();
        afterStep();
        if (++stepInFrame_ == stepsPerFrame_) {
            stepInFrame_ = 0;
            endFrame();
        }
    }
    return done_;
}

void ShotTrial::beginFrame() {
    // The objects turned last frame hand their yaw to the bodies, as the frame's sync does.
    engine::PhysicsWorld& w = *world_;
    for (Piece& p : pieces_) {
        if (!p.spun) continue;
        p.spun = false;
        const float yaw = engine::Transform::yawOf(p.rotation);
        // A turn too small to matter is not written to the body, and syncedYaw keeps its old value
        // with it.
        if (std::fabs(yaw - p.syncedYaw) > 1e-6f) {
            w.setYaw(p.body, yaw);
            p.syncedYaw = yaw;
        }
    }
}

void ShotTrial::afterStep() {
    engine::PhysicsWorld& w = *world_;
    for (Piece& p : pieces_) {
        if (!w.isAwake(p.body) || w.angularVelocityY(p.body) == 0.0f) continue;
        const float yaw = w.yaw(p.body);
        // Only the change in yaw is applied, keeping whatever tilt the rotation has: from a synced
        // yaw of 0.5 to a body yaw of 0.7, the piece turns by 0.2 radians about y.
        p.rotation = glm::angleAxis(yaw - p.syncedYaw, glm::vec3(0, 1, 0)) * p.rotation;
        p.syncedYaw = yaw;
    }
    for (const engine::TriggerEvent& e : w.triggerEvents()) {
        if (e.phase != engine::TriggerPhase::Enter) continue;
        // Either body of the pair may be the pocket, so the event is read both ways round.
        for (auto [self, other] : {std::pair{e.a, e.b}, std::pair{e.b, e.a}}) {
            if (w.tag(other) != tags::kPocketTrigger) continue;
            for (std::size_t i = 0; i < pieces_.size(); ++i) {
                Piece& p = pieces_[i];
                if (!(p.body == self)) continue;
                if (i == striker_) {
                    if (outcome_.strikerPotted) break;
                    outcome_.strikerPotted = true;
                    w.setVelocity(p.body, glm::vec3(0.0f));
                } else if (p.inPlay && !w.isTrigger(p.body)) {
                    // Clearing inPlay makes a puck count once, however many pocket triggers it
                    // enters afterwards.
                    p.inPlay = false;
                    outcome_.potted.push_back(p.coin);
                    w.setVelocity(p.body, glm::vec3(0.0f));
                    // As a trigger the fallen puck no longer pushes the pieces that are still
                    // moving.
                    w.setTrigger(p.body, true);
                    if (p.queen) w.setEnabled(p.body, false);
                }
                break;
            }
        }
    }
}

void ShotTrial::endFrame() {
    engine::PhysicsWorld& w = *world_;
    ++outcome_.frames;
    // The striker is judged here against its own limit, even after it was potted; the loop below
    // adds the pucks.
    bool still = w.sqrSpeed(pieces_[striker_].body) < kStrikerStill;
    for (std::size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        const bool striker = i == striker_;
        // A potted puck neither spins on nor keeps the shot from ending.
        if (!striker && (!p.inPlay || !w.isValid(p.body))) continue;
        const float s = w.sqrSpeed(p.body);
        if (s > kSpinFrom) {
            glm::vec3 e = engine::Transform::toEuler(p.rotation);
            // The angle is in degrees: a squared speed of 9 adds 3 degrees this frame. The body
            // learns of it in the next beginFrame, which is what spun asks for.
            e.y += s / 3.0f;
            p.rotation = engine::Transform::fromEuler(e);
            p.spun = true;
        }
        if (!striker && s > kPuckStill) still = false;
    }
    if ((still && outcome_.frames >= kFramesBeforeRestCheck) || outcome_.frames >= kMaxFrames) {
        done_ = true;
        // Places and inPlay flags are written only now. An outcome read before the end has the
        // starting ones, while potted, strikerPotted and frames are already current.
        for (const Piece& p : pieces_) {
            if (!w.isValid(p.body)) continue;
            if (p.coin < 0) {
                outcome_.strikerPos = w.position(p.body);
            } else {
                outcome_.coinPos[static_cast<std::size_t>(p.coin)] = w.position(p.body);
                outcome_.inPlay[static_cast<std::size_t>(p.coin)] = p.inPlay;
            }
        }
    }
}

namespace {

// What the child process sends back: fixed size, so one write carries it.
struct WireOutcome {
    // Only the first pottedCount entries carry a puck's index; the rest stay zero.
    std::int32_t potted[19];
    std::int32_t pottedCount;
    std::int32_t strikerPotted;
    std::int32_t frames;
    float coinPos[19][3];
    std::uint8_t inPlay[19];
    float strikerPos[3];
};

// A pipe may hand over fewer bytes than asked, so reading goes on until all n are in. An error, or
// the writer closing early, gives false.
bool readAll(int fd, void* to, std::size_t n) {
    auto* p = static_cast<char*>(to);
    while (n > 0) {
        const ssize_t got = ::read(fd, p, n);
        if (got <= 0) return false;
        p += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace

std::optional<TrialOutcome> tryShotExactly(const std::vector<CoinController*>& pucks,
                                           StrikerController& shooter,
                                           const std::optional<ShotPlan>& plan) {
    // Fetched before the fork, so parent and child start from the same world.
    engine::PhysicsWorld& world = liveWorld();
    int fds[2];
    if (::pipe(fds) != 0) return std::nullopt;
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(fds[0]);
        ::close(fds[1]);
        return std::nullopt;
    }
    if (child == 0) {
        // The child steps its own copy of the world and reports; it leaves without running any
        // of the program's clean-up, so nothing it shares with the parent (files, the store, the
        // audio device) is touched.
        ::close(fds[0]);
        ShotTrial trial(world, pucks, shooter, plan);
        // One call is enough at 4 steps a frame: kMaxFrames ends the trial after 14400 steps, far
        // below 1 << 20.
        while (!trial.run(1 << 20)) {
        }
        const TrialOutcome& o = trial.outcome();
        WireOutcome w{};
        w.pottedCount = static_cast<std::int32_t>(std::min<std::size_t>(o.potted.size(), 19));
        for (std::int32_t i = 0; i < w.pottedCount; ++i) w.potted[i] = o.potted[std::size_t(i)];
        w.strikerPotted = o.strikerPotted ? 1 : 0;
        w.frames = o.frames;
        for (std::size_t i = 0; i < 19; ++i) {
            std::memcpy(w.coinPos[i], &o.coinPos[i], sizeof w.coinPos[i]);
            w.inPlay[i] = o.inPlay[i] ? 1 : 0;
        }
        std::memcpy(w.strikerPos, &o.strikerPos, sizeof w.strikerPos);
        const char* p = reinterpret_cast<const char*>(&w);
        std::size_t left = sizeof w;
        while (left > 0) {
            const ssize_t put = ::write(fds[1], p, left);
            // A failed write leaves bytes over; the child then exits with 1 and the parent's read
            // comes up short.
            if (put <= 0) break;
            p += put;
            left -= static_cast<std::size_t>(put);
        }
        ::_exit(left == 0 ? 0 : 1);
    }
    ::close(fds[1]);
    // The parent's own write end has to be closed by now, or a child that died early would leave
    // the read waiting for an end that never comes.
    WireOutcome w{};
    const bool got = readAll(fds[0], &w, sizeof w);
    ::close(fds[0]);
    // The child is waited for even when the read failed, so that it does not linger as a zombie.
    // The result rests on the bytes received, not on the exit status.
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!got) return std::nullopt;
    TrialOutcome o;
    for (std::int32_t i = 0; i < w.pottedCount && i < 19; ++i) o.potted.push_back(w.potted[i]);
    o.strikerPotted = w.strikerPotted != 0;
    o.frames = w.frames;
    for (std::size_t i = 0; i < 19; ++i) {
        // Copied as raw bytes, so the floats arrive bit for bit.
        std::memcpy(&o.coinPos[i], w.coinPos[i], sizeof w.coinPos[i]);
        o.inPlay[i] = w.inPlay[i] != 0;
    }
    std::memcpy(&o.strikerPos, w.strikerPos, sizeof w.strikerPos);
    return o;
}

}  // namespace quorvel
