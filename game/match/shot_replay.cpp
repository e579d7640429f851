#include "game/match/shot_replay.h"

#include <cmath>

#include "engine/core/object.h"
#include "engine/core/runtime.h"
#include "engine/core/scene.h"
#include "engine/render/sprite_renderer.h"
#include "engine/ui/text.h"
#include "game/board/coin_controller.h"
#include "game/match/game_manager.h"
#include "game/player/cross_scene.h"
#include "game/player/local_storage.h"
#include "game/striker/striker_controller.h"
#include "game/ui/game_info_banner.h"

namespace quorvel {
namespace {

// A piece's picture: the first child with a sprite (the puck's or the striker's image).
engine::Object* pictureOf(engine::Object& piece) {
    for (engine::Object* c : piece.children())
        if (c->getComponent<engine::SpriteRenderer>()) return c;
    return nullptr;
}

}  // namespace

std::vector<engine::Object*> ShotReplay::pieces() const {
    std::vector<engine::Object*> out;
    if (!gameManager) return out;
    for (CoinController* c : gameManager->coins()) out.push_back(&c->object());
    for (int p : {1, 2}) {
        StrikerController* s = gameManager->striker(p);
        // A missing striker leaves a null rather than a gap, so an index means the same piece in
        // every frame and in ghosts_.
        out.push_back(s ? s->visualObject : nullptr);
    }
    return out;
}

ShotReplay::Frame ShotReplay::capture() const {
    Frame f;
    for (engine::Object* o : pieces()) {
        Piece p;
        if (o) {
            p.position = o->transform().position();
            p.rotation = o->transform().rotation();
            p.scale = o->transform().localScale();
            engine::Object* pic = pictureOf(*o);
            p.visible = o->activeInHierarchy() && pic && pic->activeSelf();
        }
        f.push_back(p);
    }
    return f;
}

void ShotReplay::lateUpdate() {
    if (isReplaying()) {
        // A waiting striker shows its glow again every frame: it stays hidden until the end.
        for (auto& [c, active] : hidden_) c->setActive(false);
        return;
    }
    if (!gameManager) return;
    const int shots = gameManager->shotsPlayed();
    if (shots != shotsSeen_) {
        // A shot was released this frame: the board as it stood is the record's first frame.
        shotsSeen_ = shots;
        recording_.clear();
        recordingShot_ = true;
    }
    if (!recordingShot_) return;
    // A frame in which the match's time stood still (the pause) shows nothing new.
    if (engine::Runtime::instance().time().deltaTime > 0.0f || recording_.empty())
        recording_.push_back(capture());
    // Read after the capture, so the frame in which the turn comes back still belongs to the
    // record.
    const TurnPhase phase = gameManager->turnPhase();
    if (phase == TurnPhase::Aiming || phase == TurnPhase::Over) {
        recordingShot_ = false;
        last_ = std::move(recording_);
        recording_.clear();
    }
    if (button) button->setActive(canReplay() || isReplaying());
}

void ShotReplay::forgetLastShot() {
    last_.clear();
    recording_.clear();
    // A half-made record must go too, or the next Aiming phase would hand it over as the last
    // shot.
    recordingShot_ = false;
    if (button) button->setActive(false);
}

bool ShotReplay::canReplay() const {
    // A replay moves between neighbouring frames, so it needs two; update() and show() also count
    // on last_ not being empty when they subtract one from its size.
    if (!gameManager || last_.size() < 2 || isReplaying()) return false;
    if (crossScene().localStorage().isOnlineMatch) return false;
    if (gameManager->isGamePaused() || gameManager->turnPhase() != TurnPhase::Aiming) return false;
    if (crossScene().matchClock().isHeld()) return false;
    StrikerController* s =
        gameManager->striker(gameManager->currentPlayerTurn() == TURN::PLAYER_1 ? 1 : 2);
    return s && s->isStrikerRested && !s->isMouseDown() && !s->isControllerAI && s->hasTurn;
}

int ShotReplay::replayFrames(bool bothSpeeds) const {
    // Counts the steps between frames: a record of 61 has 60, which last 60 frames at normal speed
    // and 120 at half, 180 for both.
    const int n = std::max(0, recordedFrames() - 1);
    return bothSpeeds ? n + 2 * n : n;
}

bool ShotReplay::replay() {
    if (!canReplay()) return false;
    begin({1.0f, 0.5f});
    return true;
}

bool ShotReplay::replay(float speed) {
    // Written as a negation so that NaN is refused too; a speed of zero or less would never reach
    // the end.
    if (!canReplay() || !(speed > 0.0f)) return false;
    begin({speed});
    return true;
}

void ShotReplay::begin(std::vector<float> passes) {
    // From here isReplaying() is true. The list must not be empty, since its front is read below
    // and on every update.
    passes_ = std::move(passes);
    at_ = 0.0f;
    // The match's time stands still from this frame on; nobody can shoot.
    crossScene().matchClock().hold(TimeHold::Replay);
    // Stand-ins take the pictures' places; the real pieces only hide their pictures.
    engine::Scene* scene = object().scene();
    const std::vector<engine::Object*> list = pieces();
    for (std::size_t i = 0; i < list.size(); ++i) {
        engine::Object* real = list[i];
        engine::Object* pic = real ? pictureOf(*real) : nullptr;
        auto* r = pic ? pic->getComponent<engine::SpriteRenderer>() : nullptr;
        engine::Object& g = scene->create("ReplayPiece" + std::to_string(i + 1));
        auto& gr = g.addComponent<engine::SpriteRenderer>();
        if (r) {
            gr.sprite = r->sprite;
            gr.size = r->size *
                      glm::vec2(pic->transform().localScale().x, pic->transform().localScale().z);
            gr.color = r->color;
            gr.sortingOrder = r->sortingOrder;
        }
        ghosts_.push_back(&g);
        // The real piece shows nothing meanwhile: its picture, and a waiting striker's glow.
        if (real) {
            for (engine::Object* c : real->children()) {
                // Noted before the switch-off, so finish() gives each child its own state back and
                // one that was already hidden stays hidden.
                hidden_.emplace_back(c, c->activeSelf());
                c->setActive(false);
            }
        }
    }
    if (button) button->setActive(false);
    caption(passes_.front() < 1.0f ? "Replay at half speed" : "Replay");
    show(0.0f);
}

void ShotReplay::caption(const std::string& text) {
    // The board's banner says what is shown; what it held before comes back at the end.
    GameInfoBanner* b = gameManager->gameInfoBanner;
    if (!b) return;
    engine::Object* o = b->banner ? b->banner : &b->object();
    // Saved on the first caption only: the second pass captions again, and saving then would keep
    // "Replay" as the text to restore.
    if (!bannerSaved_) {
        bannerSaved_ = true;
        bannerShown_ = o->activeSelf();
        bannerText_ = b->msgText ? b->msgText->text : std::string();
    }
    if (b->msgText) b->msgText->text = text;
    o->setActive(true);
}

void ShotReplay::show(float at) {
    const std::size_t n = last_.size();
    // The whole part picks the frame and the rest blends it with the next: 2.5 lies halfway
    // between frames 2 and 3. Both indices stop at the last frame.
    const std::size_t i = std::min(static_cast<std::size_t>(at), n - 1);
    const std::size_t j = std::min(i + 1, n - 1);
    const float f = at - static_cast<float>(i);
    for (std::size_t k = 0; k < ghosts_.size() && k < last_[i].size(); ++k) {
        const Piece& a = last_[i][k];
        const Piece& b = last_[j][k];
        engine::Object* g = ghosts_[k];
        g->setActive(a.visible);
        // Visibility is not blended: the earlier frame's value holds until the next frame is
        // reached.
        if (!a.visible) continue;
        g->transform().setPosition(glm::mix(a.position, b.position, f));
        g->transform().setRotation(glm::slerp(a.rotation, b.rotation, f));
        g->transform().setLocalScale(glm::mix(a.scale, b.scale, f));
    }
}

void ShotReplay::update() {
    if (!isReplaying()) return;
    // Steps count recorded frames, not seconds, so the replay moves on while the match's time is
    // held.
    at_ += passes_.front();
    const float end = static_cast<float>(last_.size() - 1);
    if (at_ >= end) {
        passes_.erase(passes_.begin());
        if (passes_.empty()) {
            finish();
            return;
        }
        at_ = 0.0f;
        caption(passes_.front() < 1.0f ? "Replay at half speed" : "Replay");
    }
    show(at_);
}

void ShotReplay::finish() {
    for (engine::Object* g : ghosts_) engine::Runtime::instance().destroy(*g);
    ghosts_.clear();
    for (auto& [pic, active] : hidden_) pic->setActive(active);
    hidden_.clear();
    if (GameInfoBanner* b = gameManager->gameInfoBanner) {
        if (b->msgText) b->msgText->text = bannerText_;
        (b->banner ? b->banner : &b->object())->setActive(bannerShown_);
    }
    bannerSaved_ = false;
    // Released before canReplay() is asked, because it refuses during any hold and the button
    // would stay hidden.
    crossScene().matchClock().release(TimeHold::Replay);
    if (button) button->setActive(canReplay());
}

bool replayLastShot(float speed, int* frames) {
    engine::Object* o = engine::Runtime::instance().find("ShotReplay");
    auto* r = o ? o->getComponent<ShotReplay>() : nullptr;
    if (!r) return false;
    const bool both = speed == 0.0f;
    if (!(both ? r->replay() : r->replay(speed))) return false;
    if (frames) {
        // Rounded up, as a pass ends on the first step at or past the end: 5 steps at speed 2 take
        // 3 frames.
        const int n = std::max(0, r->recordedFrames() - 1);
        *frames = both ? r->replayFrames(true) : static_cast<int>(std::ceil(n / speed));
    }
    return true;
}

}  // namespace quorvel
