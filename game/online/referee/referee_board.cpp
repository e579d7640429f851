#include "game/online/referee/referee_board.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "engine/physics/physics_world.h"
#include "game/common/board_geometry.h"
#include "game/common/board_layout.h"
#include "game/common/physics_tuning.h"
#include "game/common/tags.h"
#include "game/rules/match_rules.h"
#include "game/striker/pull_band.h"

namespace quorvel::referee {
namespace {

float baselineZ(int seat) {
    return seat == 1 ? -board::kBaselineZ : board::kBaselineZ;
}

// A board place keeps world z in its y member.
glm::vec3 onBoard(glm::vec2 xz) {
    return {xz.x, board::kPieceY, xz.y};
}

// The world a thread judges its shots in: emptied and laid out again for every shot, never made
// anew (a reset world steps as a new one does, so nothing of an earlier shot carries over).
struct Workbench {
    engine::PhysicsWorld world{engine::PhysicsSettings{}};
    bool busy = false;
};
thread_local Workbench tBench;

// The world emptied, with the board's fixed parts, the pucks from `b` and the shooter's striker
// at `plan`'s place, as the board scene makes them (the same shapes, masses, materials and tags).
struct ShotWorld {
    // A shot judged while another runs on this thread (from a frame watcher) gets its own world.
    std::unique_ptr<engine::PhysicsWorld> own;
    engine::PhysicsWorld& world;
    TrialPieces pieces;

    ShotWorld(const ShotWorld&) = delete;
    ShotWorld& operator=(const ShotWorld&) = delete;
    ~ShotWorld() {
        if (!own) tBench.busy = false;
    }

    ShotWorld(const Board& b, const ShotPlan& plan)
        : own(tBench.busy || makeWorldEveryShot ? std::make_unique<engine::PhysicsWorld>(settings())
                                                : nullptr),
          world(own ? *own : tBench.world) {
        using namespace board;
        using namespace tuning;
        if (!own) {
            tBench.busy = true;
            world.reset(settings());
        }
        engine::PhysicsWorld& w = world;
        const engine::MaterialId striker = w.createMaterial(pieceMaterial());
        const engine::MaterialId puck = w.createMaterial(pieceMaterial());
        const engine::MaterialId rim = w.createMaterial(rimMaterial());
        w.setBoardMaterial(w.createMaterial(surfaceMaterial()));
        for (const RimBox& r : rimBoxes()) {
            engine::BodyDesc d;
            d.shape = engine::Shape::box(0.5f * r.size);
            d.position = r.position;
            d.material = rim;
            d.tag = tags::kBoundary;
            w.createBody(d);
        }
        for (int i = 0; i < 4; ++i) {
            engine::BodyDesc d;
            d.shape = engine::Shape::capsule(pocketTriggerRadius(), kRimHeight);
            d.position = pocketCentre(i);
            d.trigger = true;
            d.tag = tags::kPocketTrigger;
            w.createBody(d);
        }
        for (int i = 0; i < kPucks; ++i) {
            const auto k = static_cast<std::size_t>(i);
            engine::BodyDesc d;
            d.shape = engine::Shape::capsule(kPuckRadius, kPieceHeight);
            d.position = onBoard(b.pos[k]);
            d.mass = kPuckMass;
            d.linearDamping = kPieceDrag;
            d.material = puck;
            d.tag = tags::kCoin;
            // A puck out of play waits off the board's physics, as the match hides it.
            d.enabled = b.inPlay[k];
            TrialPieces::Piece p;
            p.body = w.createBody(d);
            p.queen = puckKind(i) == pieces::kQueen;
            p.inPlay = b.inPlay[k];
            pieces.pucks.push_back(p);
        }
        engine::BodyDesc d;
        d.shape = engine::Shape::capsule(kStrikerRadius, kPieceHeight);
        d.position = plan.strikerPos;
        d.mass = kStrikerMass;
        d.linearDamping = kPieceDrag;
        d.material = striker;
        d.trigger = true;  // a striker on its baseline passes through pieces until it is shot
        d.tag = tags::kStriker;
        pieces.striker.body = w.createBody(d);
        // The pieces have stood still through the hand-over before any shot, so they sleep when
        // it is released. A puck sent home onto another stays awake, to be pushed clear, and so
        // does one lying over a pocket's mouth, which falls in at once.
        for (int i = 0; i < kPucks; ++i) {
            const auto k = static_cast<std::size_t>(i);
            if (b.inPlay[k] && !overlapsAnything(b, k)) w.putToSleep(pieces.pucks[k].body);
        }
    }

    // Both tests are strict: two pucks exactly two radii apart merely touch and may sleep. Pucks
    // out of play are passed over, since their stored places hold nothing.
    static bool overlapsAnything(const Board& b, std::size_t k) {
        using namespace board;
        for (std::size_t j = 0; j < b.pos.size(); ++j)
            if (j != k && b.inPlay[j] && glm::distance(b.pos[j], b.pos[k]) < 2.0f * kPuckRadius)
                return true;
        for (int p = 0; p < 4; ++p) {
            const glm::vec3 c = pocketCentre(p);
            if (glm::distance(glm::vec2(c.x, c.z), b.pos[k]) < pocketTriggerRadius() + kPuckRadius)
                return true;
        }
        return false;
    }

    // Physics steps in one 60 Hz frame, rounded to a whole number: a step of 0.005 gives 3.33 and
    // so 3. A step of 0.04 would round to 0, and the lower limit of 1 keeps a watched shot moving.
    static int stepsPerFrame() {
        return std::max(1, static_cast<int>(std::lround((1.0f / 60.0f) / tuning::kFixedStep)));
    }

    static engine::PhysicsSettings settings() {
        engine::PhysicsSettings s;
        s.fixedStep = tuning::kFixedStep;
        return s;
    }
};

// Writes the float's bits, not its value, so nothing is lost to decimal rounding: 1.0 becomes
// 3f800000. The buffer holds eight digits and the closing null.
void appendHex(std::string& out, float v) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &v, sizeof bits);
    char buf[9];
    std::snprintf(buf, sizeof buf, "%08x", bits);
    out += buf;
}

}  // namespace

// Built once on first use, so callers may keep the reference.
const Bands& shotBands() {
    static const Bands b{board::kSliderMin, board::kSliderMax, 0.0f, 360.0f,
                         pull::kMinThrust,  pull::kMaxThrust};
    return b;
}

// Seat 2 plays from the far side, so its x is mirrored and its heading turned by half a circle.
// Its place 0.5 with heading 270 becomes x -0.5 and 450 - 360 = 90. One subtraction is enough for
// headings within the band.
ShotPlan planFor(int seat, const ShotNumbers& shot) {
    ShotPlan p;
    const float side = seat == 1 ? 1.0f : -1.0f;
    p.strikerPos = {side * shot.place, board::kPieceY, baselineZ(seat)};
    float h = shot.heading + (seat == 1 ? 0.0f : 180.0f);
    if (h >= 360.0f) h -= 360.0f;
    p.headingDegrees = h;
    p.thrust = shot.thrust;
    return p;
}

// The inverse of planFor: for seat 2, a world heading of 90 gives -90 and then 270. Unlike planFor
// it takes headings of any size, thanks to fmod. A seat 1 heading of 360 comes back as 0, the same
// direction.
ShotNumbers numbersFor(int seat, const ShotPlan& plan) {
    ShotNumbers n;
    n.place = seat == 1 ? plan.strikerPos.x : -plan.strikerPos.x;
    float h = plan.headingDegrees - (seat == 1 ? 0.0f : 180.0f);
    h = std::fmod(h, 360.0f);
    if (h < 0.0f) h += 360.0f;
    n.heading = h;
    n.thrust = plan.thrust;
    return n;
}

// Sixteen hex digits per puck, x before z, in index order. Pucks out of play are included, so two
// boards give the same string only when these places match bit for bit as well.
std::string posBits(const Board& b) {
    std::string out;
    out.reserve(b.pos.size() * 16);
    for (const glm::vec2& p : b.pos) {
        appendHex(out, p.x);
        appendHex(out, p.y);
    }
    return out;
}

// An empty string means the shot may be played; otherwise the text is the first reason found.
// Nothing is changed.
std::string refusal(const Board& b, int seat, const ShotNumbers& shot) {
    if (seat != 1 && seat != 2) return "no such seat";
    if (b.over) return "the match is over";
    if (seat != b.turn) return "not this seat's turn";
    // Must come before the bands: every comparison with NaN is false, so NaN would pass them all.
    if (!std::isfinite(shot.place) || !std::isfinite(shot.heading) || !std::isfinite(shot.thrust))
        return "a number is not finite";
    const Bands& band = shotBands();
    if (shot.place < band.placeLo || shot.place > band.placeHi) return "place out of band";
    if (shot.heading < band.headingLo || shot.heading > band.headingHi)
        return "heading out of band";
    if (shot.thrust < band.thrustLo || shot.thrust > band.thrustHi) return "thrust out of band";
    // A striker sitting on a puck cannot be shot until it is slid clear.
    const glm::vec3 at = planFor(seat, shot).strikerPos;
    const float reach = board::kStrikerRadius + board::kPuckRadius;
    for (std::size_t i = 0; i < b.pos.size(); ++i) {
        if (!b.inPlay[i]) continue;
        // Strict, so a striker that just touches a puck is accepted.
        if (glm::distance(glm::vec2(at.x, at.z), b.pos[i]) < reach)
            return "the striker sits on a puck";
    }
    return {};
}

// Plays the plan to rest and leaves the board as it was; writing back is applyShot's task. Without
// a watcher the trial runs in large batches, with one it pauses after each display frame's worth
// of steps.
TrialOutcome runShot(const Board& b, const ShotPlan& plan, const FrameWatcher& watch) {
    ShotWorld world(b, plan);
    ShotTrial trial(world.world, world.pieces, plan);
    if (!watch) {
        while (!trial.run(1 << 16)) {
        }
        return trial.outcome();
    }
    const int steps = ShotWorld::stepsPerFrame();
    ShotFrame f;
    bool done = false;
    while (!done) {
        done = trial.run(steps);
        f.frame = trial.outcome().frames;
        for (std::size_t i = 0; i < f.pucks.size(); ++i)
            f.pucks[i] = world.world.position(world.pieces.pucks[i].body);
        f.striker = world.world.position(world.pieces.striker.body);
        // Points at the trial's own list, so a watcher that wants to keep it past this run must
        // copy it.
        f.potted = &trial.outcome().potted;
        f.strikerPotted = trial.outcome().strikerPotted;
        // Called after the last batch too, so the watcher also sees the final places.
        watch(f);
    }
    return trial.outcome();
}

ShotResult applyShot(Board& b, int seat, const ShotNumbers& shot) {
    const TrialOutcome o = runShot(b, planFor(seat, shot));
    ShotResult r;
    r.seat = seat;
    r.potted = o.potted;
    r.strikerPotted = o.strikerPotted;
    r.frames = o.frames;
    r.strikerEnd = o.strikerPos;
    for (std::size_t i = 0; i < b.pos.size(); ++i) {
        b.pos[i] = {o.coinPos[i].x, o.coinPos[i].z};
        b.inPlay[i] = o.inPlay[i];
    }
    event::ShotRested rested;
    rested.seat = seat;
    rested.potted = o.potted;
    rested.strikerPotted = o.strikerPotted;
    rested.pos = b.pos;
    rested.inPlay = b.inPlay;
    const ShotOutcome out = *apply(b, rested).shot;
    r.foul = out.foul;
    r.sameTurn = out.sameTurn;
    for (const ShotMessage& m : out.toasts) r.toasts.push_back(m.text);
    return r;
}

std::vector<std::string> applySkip(Board& b) {
    if (b.over) return {};
    const ShotOutcome out = *apply(b, event::TurnSkipped{}).shot;
    std::vector<std::string> toasts;
    for (const ShotMessage& m : out.toasts) toasts.push_back(m.text);
    return toasts;
}

void applyForfeit(Board& b, int seat, EndReason reason) {
    apply(b, event::Forfeit{seat, reason});
}

}  // namespace quorvel::referee
