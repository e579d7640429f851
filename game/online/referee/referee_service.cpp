/*
 * Serves matches over a line protocol: one JSON request in, one JSON answer out. runReferee cuts
 * the input into lines, handle parses each and echoes its id, and handleRequest checks the fields
 * and runs the command. Boards live in matches_ under the match's name and are changed in place,
 * after the request's checks have passed. Refusals go through refuse, which logs the reason and
 * builds the answer, so bad input leaves the stored boards as they were. The quit command only
 * sets a flag, which the reading loop looks at before the next line.
 */
#include "game/online/referee/referee_service.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <istream>
#include <limits>
#include <ostream>
#include <streambuf>

#include "game/online/referee/referee_bot.h"

namespace quorvel::referee {
namespace {

using nlohmann::json;

const char* foulName(ShotFoul f) {
    switch (f) {
        case ShotFoul::None:
            return "none";
        case ShotFoul::StrikerPotted:
            return "striker";
        case ShotFoul::WrongColour:
            return "colour";
    }
    return "none";
}

// Compares with toString, so loading accepts the same spellings boardJson writes. A new Queen
// value must be added to this list too, or a saved board holding it will not load.
std::optional<Queen> queenFrom(const std::string& s) {
    for (Queen q : {Queen::OnBoard, Queen::Waiting, Queen::Won1, Queen::Won2})
        if (s == toString(q)) return q;
    return std::nullopt;
}

std::optional<EndReason> reasonFrom(const std::string& s) {
    for (EndReason r : {EndReason::Score, EndReason::Inactivity, EndReason::Forfeit})
        if (s == toString(r)) return r;
    return std::nullopt;
}

// A JSON number as a float for the band checks: anything a float cannot hold reads as infinite,
// so it is refused as out of band rather than converted.
float asFloat(const json& v) {
    // The caller must have checked is_number, because get throws on a string or an object. Casting
    // a double outside float's range is undefined, so 1e39 is turned into infinity by hand.
    const double d = v.get<double>();
    if (!std::isfinite(d)) return std::numeric_limits<float>::quiet_NaN();
    if (std::fabs(d) > static_cast<double>(std::numeric_limits<float>::max()))
        return d > 0 ? std::numeric_limits<float>::infinity()
                     : -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);
}

// A whole JSON number in [lo, hi] (never a fraction, a string or a bool).
std::optional<std::int64_t> wholeIn(const json& v, std::int64_t lo, std::int64_t hi) {
    std::int64_t n = 0;
    // The parser stores whole numbers from 0 up as unsigned, and is_number_integer is true for
    // those as well, so this test comes first. Values of 2^63 or more are turned away before the
    // cast could wrap them to negatives. A number written 1.0 is a float and is refused.
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        n = static_cast<std::int64_t>(u);
    } else if (v.is_number_integer()) {
        n = v.get<std::int64_t>();
    } else {
        return std::nullopt;
    }
    if (n < lo || n > hi) return std::nullopt;
    return n;
}

std::optional<int> seatOf(const json& v) {
    const auto n = wholeIn(v, 1, 2);
    if (!n) return std::nullopt;
    return static_cast<int>(*n);
}

// A seed: any whole number from 0 to 2^64 - 1 (0 when not given).
std::optional<std::uint64_t> seedOf(const json* v) {
    // Only a missing field falls back to 0; a field that is present but null is refused below.
    if (!v) return 0;
    if (v->is_number_unsigned()) return v->get<std::uint64_t>();
    if (v->is_number_integer() && v->get<std::int64_t>() >= 0)
        return static_cast<std::uint64_t>(v->get<std::int64_t>());
    return std::nullopt;
}

// Reads the most significant digit first, so "3f800000" gives 1.0. Any bit pattern is accepted,
// NaN and infinity included, which is why boardFromJson tests the places after this has run.
bool hexFloat(std::string_view hex, float& out) {
    if (hex.size() != 8) return false;
    std::uint32_t bits = 0;
    for (char c : hex) {
        int d = 0;
        if (c >= '0' && c <= '9')
            d = c - '0';
        else if (c >= 'a' && c <= 'f')
            d = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            d = c - 'A' + 10;
        else
            return false;
        bits = bits << 4 | static_cast<std::uint32_t>(d);
    }
    std::memcpy(&out, &bits, sizeof out);
    return true;
}

// How far from the centre a puck's place may be given (potted pucks lie in the pockets, just
// inside the rim).
constexpr float kPlaceLimit = 10.0f;

// With an indent of -1 the JSON has no line breaks, and those inside strings are escaped, so an
// answer always fills one line. Bytes that are not valid UTF-8 are replaced instead of raising an
// exception.
std::string dump(const json& j) {
    return j.dump(-1, ' ', false, json::error_handler_t::replace);
}

}  // namespace

// Places go out twice: as readable numbers in pucks, where the second is z, and as exact bits in
// posBits, which win when the board is loaded again. The tallies are worked out by score and are
// not read back; pucksWon carries the counts they come from.
json boardJson(const Board& b) {
    json pucks = json::array();
    for (std::size_t i = 0; i < b.pos.size(); ++i)
        pucks.push_back(json::array({b.pos[i].x, b.pos[i].y, b.inPlay[i]}));
    // Stays null while the match runs, so the key is present either way.
    json over = nullptr;
    if (b.over) over = {{"winner", b.over->winner}, {"reason", toString(b.over->reason)}};
    return {{"turn", b.turn},
            {"shotNo", b.shotNo},
            {"pucks", std::move(pucks)},
            {"posBits", posBits(b)},
            {"tallies", json::array({score(b, 1), score(b, 2)})},
            {"pucksWon", json::array({json::array({b.tally[0].blacks, b.tally[0].whites}),
                                      json::array({b.tally[1].blacks, b.tally[1].whites})})},
            {"queen", toString(b.queen)},
            {"over", std::move(over)},
            {"seed", b.seed},
            {"first", b.first},
            {"freeStyle", b.freeStyle}};
}

// Gives everything in the result except strikerEnd.
json outcomeJson(const ShotResult& r) {
    return {
        {"seat", r.seat},           {"potted", r.potted},     {"strikerPotted", r.strikerPotted},
        {"foul", foulName(r.foul)}, {"sameTurn", r.sameTurn}, {"toasts", r.toasts},
        {"frames", r.frames}};
}

// Stops at the first bad field and puts its reason in why, when given. The board is built in a
// local, so a caller never sees one half read. turn, shotNo, pucks and queen are required;
// posBits, pucksWon, over, seed, first and freeStyle may be missing and then keep their defaults.
// Other keys are ignored.
std::optional<Board> boardFromJson(const json& j, std::string* why) {
    auto fail = [why](const char* reason) -> std::optional<Board> {
        if (why) *why = reason;
        return std::nullopt;
    };
    if (!j.is_object()) return fail("the board is not an object");
    Board b;
    auto at = [&j](const char* key) -> const json* {
        auto it = j.find(key);
        return it == j.end() ? nullptr : &*it;
    };
    const json* turn = at("turn");
    if (!turn || !seatOf(*turn)) return fail("turn must be 1 or 2");
    b.turn = *seatOf(*turn);
    const json* shotNo = at("shotNo");
    const auto n = shotNo ? wholeIn(*shotNo, 0, std::numeric_limits<int>::max()) : std::nullopt;
    if (!n) return fail("shotNo must be a whole number from 0");
    b.shotNo = static_cast<int>(*n);
    const json* pucks = at("pucks");
    if (!pucks || !pucks->is_array() || pucks->size() != kPucks)
        return fail("pucks must list the 19 pucks");
    for (std::size_t i = 0; i < kPucks; ++i) {
        const json& p = (*pucks)[i];
        if (!p.is_array() || p.size() != 3 || !p[0].is_number() || !p[1].is_number() ||
            !p[2].is_boolean())
            return fail("each puck must be [x, z, inPlay]");
        b.pos[i] = {asFloat(p[0]), asFloat(p[1])};
        b.inPlay[i] = p[2].get<bool>();
    }
    // Overwrites the places just read from pucks, so a reloaded board has the same bits as the
    // saved one. Each puck takes 16 digits, 304 in all: puck 1 has its x at digit 16 and its z at
    // digit 24.
    if (const json* bits = at("posBits")) {
        if (!bits->is_string() || bits->get_ref<const std::string&>().size() != kPucks * 16)
            return fail("posBits must hold 8 hex digits for every float of the places");
        const std::string& s = bits->get_ref<const std::string&>();
        for (std::size_t i = 0; i < kPucks; ++i) {
            if (!hexFloat(std::string_view(s).substr(i * 16, 8), b.pos[i].x) ||
                !hexFloat(std::string_view(s).substr(i * 16 + 8, 8), b.pos[i].y))
                return fail("posBits must be hex digits");
        }
    }
    // Must follow both ways of giving a place, since the hex digits can also spell NaN, infinity
    // or a place far away.
    for (const glm::vec2& p : b.pos)
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kPlaceLimit ||
            std::fabs(p.y) > kPlaceLimit)
            return fail("a puck's place is off the board or not a number");
    if (const json* won = at("pucksWon")) {
        if (!won->is_array() || won->size() != 2)
            return fail("pucksWon must be two [blacks, whites]");
        for (std::size_t s = 0; s < 2; ++s) {
            const json& t = (*won)[s];
            if (!t.is_array() || t.size() != 2 || !wholeIn(t[0], 0, kPucks) ||
                !wholeIn(t[1], 0, kPucks))
                return fail("pucksWon must be two [blacks, whites]");
            // wholeIn has already held both counts to 0 to 19, so narrowing them to int loses
            // nothing.
            b.tally[s] = {static_cast<int>(t[0].get<std::int64_t>()),
                          static_cast<int>(t[1].get<std::int64_t>())};
        }
    }
    const json* queen = at("queen");
    if (!queen || !queen->is_string() || !queenFrom(queen->get<std::string>()))
        return fail("queen must be onBoard, waiting, won1 or won2");
    b.queen = *queenFrom(queen->get<std::string>());
    if (const json* over = at("over"); over && !over->is_null()) {
        // The order matters: contains has to come before each [] because reading a missing key of
        // a const object is undefined, and is_string before get because get throws on other types.
        if (!over->is_object() || !over->contains("winner") || !seatOf((*over)["winner"]) ||
            !over->contains("reason") || !(*over)["reason"].is_string() ||
            !reasonFrom((*over)["reason"].get<std::string>()))
            return fail("over must be null or {winner, reason}");
        b.over =
            MatchEnd{*seatOf((*over)["winner"]), *reasonFrom((*over)["reason"].get<std::string>())};
    }
    const auto seed = seedOf(at("seed"));
    if (!seed) return fail("seed must be a whole number from 0");
    b.seed = *seed;
    if (const json* first = at("first")) {
        if (!seatOf(*first)) return fail("first must be 1 or 2");
        b.first = *seatOf(*first);
    }
    if (const json* fs = at("freeStyle")) {
        if (!fs->is_boolean()) return fail("freeStyle must be true or false");
        b.freeStyle = fs->get<bool>();
    }
    return b;
}

// The request can be null or some other non-object, when the line was too long or did not parse,
// so each lookup first checks that it is an object. The log then shows "?" for the command.
json RefereeService::refuse(const json& request, const std::string& why) {
    if (log_) {
        std::string cmd = "?";
        if (request.is_object() && request.contains("cmd") && request["cmd"].is_string())
            cmd = request["cmd"].get<std::string>();
        std::string match;
        if (request.is_object() && request.contains("match") && request["match"].is_string())
            match = " " + dump(request["match"]);
        *log_ << "referee: refused " << cmd << match << ": " << why << "\n";
    }
    json a = {{"ok", false}, {"error", why}};
    if (request.is_object() && request.contains("id")) a["id"] = request["id"];
    return a;
}

// The text of such a line is never parsed, so its answer cannot carry an id.
json RefereeService::refuseLongLine() {
    return refuse(nullptr, "the line is too long");
}

json RefereeService::handle(std::string_view line) {
    if (line.size() > kMaxLine) return refuseLongLine();
    // The last argument turns parse exceptions off; bad text comes back as a discarded value
    // instead.
    json request = json::parse(line.begin(), line.end(), nullptr, false);
    if (request.is_discarded()) return refuse(nullptr, "the line is not JSON");
    json answer = handleRequest(request);
    // The id may be any JSON value and is returned untouched. A refusal already holds it, so this
    // adds it to the successful answers.
    if (request.is_object() && request.contains("id") && !answer.contains("id"))
        answer["id"] = request["id"];
    return answer;
}

json RefereeService::handleRequest(const json& req) {
    if (!req.is_object()) return refuse(req, "a request must be an object");
    auto it = req.find("cmd");
    if (it == req.end() || !it->is_string()) return refuse(req, "cmd must be a string");
    const std::string& cmd = it->get_ref<const std::string&>();
    // Checked before the match name, so a misspelt command is reported as such even when match is
    // missing too. A new command needs an entry here as well as its own branch below.
    static constexpr std::string_view kKnown[] = {"bands", "quit", "new",  "load",    "end",
                                                  "board", "shot", "skip", "forfeit", "suggest"};
    if (std::find(std::begin(kKnown), std::end(kKnown), cmd) == std::end(kKnown))
        return refuse(req, "unknown cmd");

    if (cmd == "bands") {
        const Bands& b = shotBands();
        // A braced list becomes an object when all its items are pairs that start with a string.
        // The two floats of a band are not, so each band goes out as an array of low and high.
        return {{"ok", true},
                {"bands",
                 {{"place", {b.placeLo, b.placeHi}},
                  {"heading", {b.headingLo, b.headingHi}},
                  {"thrust", {b.thrustLo, b.thrustHi}}}}};
    }
    if (cmd == "quit") {
        // The answer still goes out, as runReferee tests the flag only after writing it.
        quit_ = true;
        return {{"ok", true}};
    }

    const auto m = req.find("match");
    if (m == req.end() || !m->is_string()) return refuse(req, "match must be a string");
    const std::string& name = m->get_ref<const std::string&>();
    // The limit counts bytes, not characters: an accented letter in UTF-8 takes two or more.
    if (name.empty() || name.size() > kMaxMatchName)
        return refuse(req, "match must be 1 to " + std::to_string(kMaxMatchName) + " bytes");
    auto field = [&req](const char* key) -> const json* {
        auto f = req.find(key);
        return f == req.end() ? nullptr : &*f;
    };

    if (cmd == "new" || cmd == "load") {
        // A stored match is never overwritten: its name is free again only after the end command.
        // This test comes before the limit, so a repeated name gets the same reason even when the
        // table is full.
        if (matches_.count(name)) return refuse(req, "that match already exists");
        if (matches_.size() >= kMaxMatches) return refuse(req, "too many matches");
        Board b;
        if (cmd == "new") {
            const auto given = seedOf(field("seed"));
            if (!given) return refuse(req, "seed must be a whole number from 0");
            // The draw below keeps the top bit of a product that wraps at 64 bits, 0 or 1, and
            // adds 1. Seed 0 gives seat 1 and seed 1 gives seat 2, so a request with neither seed
            // nor first has seat 1 break.
            const std::uint64_t seed = *given;
            // Without `first` the seed draws who breaks.
            int first = static_cast<int>((seed * 0x9E3779B97F4A7C15ull) >> 63) + 1;
            if (const json* f = field("first")) {
                if (!seatOf(*f)) return refuse(req, "first must be 1 or 2");
                first = *seatOf(*f);
            }
            bool freeStyle = true;
            if (const json* f = field("freeStyle")) {
                if (!f->is_boolean()) return refuse(req, "freeStyle must be true or false");
                freeStyle = f->get<bool>();
            }
            b = openingBoard(seed, first, freeStyle);
        } else {
            const json* given = field("board");
            if (!given) return refuse(req, "load needs a board");
            std::string why;
            std::optional<Board> loaded = boardFromJson(*given, &why);
            if (!loaded) return refuse(req, why);
            b = *loaded;
        }
        // Reached only when every field has passed, so a refused new or load leaves no entry
        // behind.
        auto placed = matches_.emplace(name, b).first;
        return {{"ok", true}, {"board", boardJson(placed->second)}};
    }

    auto found = matches_.find(name);
    if (found == matches_.end()) return refuse(req, "no such match");
    // A reference to the stored board, so shot, skip and forfeit change the match itself.
    Board& board = found->second;

    if (cmd == "end") {
        // This leaves board dangling, so nothing may touch it before the return.
        matches_.erase(found);
        return {{"ok", true}};
    }
    if (cmd == "board") return {{"ok", true}, {"board", boardJson(board)}};
    // The board is only read. The numbers must be sent back as a shot to be played. A finished
    // match is turned away first, because botShot's last loop runs until refusal accepts
    // something.
    if (cmd == "suggest") {
        // A seeded player's shot for the seat holding the turn, for bots and tests.
        if (board.over) return refuse(req, "the match is over");
        const auto seed = seedOf(field("seed"));
        if (!seed) return refuse(req, "seed must be a whole number from 0");
        // A new generator for each request: asking again with the same seed and board gives the
        // same shot.
        Rng rng(*seed);
        const ShotNumbers s = botShot(board, rng);
        return {{"ok", true},
                {"seat", board.turn},
                {"shot", {{"place", s.place}, {"heading", s.heading}, {"thrust", s.thrust}}}};
    }

    const json* seatField = field("seat");
    if (!seatField || !seatOf(*seatField)) return refuse(req, "seat must be 1 or 2");
    const int seat = *seatOf(*seatField);

    if (cmd == "shot") {
        ShotNumbers shot;
        const char* names[3] = {"place", "heading", "thrust"};
        float* values[3] = {&shot.place, &shot.heading, &shot.thrust};
        // Only the type is checked here. Numbers too large for a float reach refusal as infinities
        // and are judged with the bands.
        for (int i = 0; i < 3; ++i) {
            const json* v = field(names[i]);
            if (!v || !v->is_number())
                return refuse(req, std::string(names[i]) + " must be a number");
            *values[i] = asFloat(*v);
        }
        // applyShot relies on this check having passed for the same board, seat and shot, so
        // nothing may change the board between the two calls.
        if (const std::string why = refusal(board, seat, shot); !why.empty())
            return refuse(req, why);
        const ShotResult r = applyShot(board, seat, shot);
        return {{"ok", true}, {"outcome", outcomeJson(r)}, {"board", boardJson(board)}};
    }
    if (cmd == "skip") {
        if (board.over) return refuse(req, "the match is over");
        // applySkip takes no seat and acts on whoever holds the turn. Without this test, a skip
        // arriving after the turn had passed would cost the other player theirs.
        if (seat != board.turn) return refuse(req, "not this seat's turn");
        const std::vector<std::string> toasts = applySkip(board);
        return {{"ok", true}, {"toasts", toasts}, {"board", boardJson(board)}};
    }
    // The seat named here is the one that loses, and it need not hold the turn.
    if (cmd == "forfeit") {
        if (board.over) return refuse(req, "the match is over");
        EndReason reason = EndReason::Forfeit;
        if (const json* r = field("reason")) {
            const auto given = r->is_string() ? reasonFrom(r->get<std::string>()) : std::nullopt;
            // "score" is a valid reason in a saved board but cannot be claimed by a forfeit. With
            // no reason given, the end is recorded as a forfeit.
            if (!given || *given == EndReason::Score)
                return refuse(req, "reason must be inactivity or forfeit");
            reason = *given;
        }
        applyForfeit(board, seat, reason);
        return {{"ok", true}, {"board", boardJson(board)}};
    }
    return refuse(req, "unknown cmd");  // not reached: every known cmd is answered above
}

int runReferee(std::istream& in, std::ostream& out, std::ostream& log) {
    RefereeService service;
    service.setLog(&log);
    std::streambuf* buf = in.rdbuf();
    std::string line;
    constexpr int kEnd = std::char_traits<char>::eof();
    // An int, since the end mark must differ from every byte value. When input stops without a
    // final line break, the last piece is still answered before the loop sees the mark and ends.
    int c = 0;
    while (c != kEnd && !service.quitRequested()) {
        line.clear();
        bool tooLong = false;
        while ((c = buf->sbumpc()) != kEnd && c != '\n') {
            // Past the limit, bytes are dropped but still read up to the line break, so memory
            // stays bounded and the next request starts at its own beginning.
            if (line.size() < kMaxLine)
                line.push_back(static_cast<char>(c));
            else
                tooLong = true;
        }
        // Lets input with CR LF line ends through.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // A blank line is no request and gets no answer.
        if (!tooLong && line.find_first_not_of(" \t") == std::string::npos) continue;
        const json answer = tooLong ? service.refuseLongLine() : service.handle(line);
        out << dump(answer) << '\n';
        // A client may wait for this answer before it sends more; left in the buffer, it would
        // keep both sides waiting.
        out.flush();
    }
    return 0;
}

}  // namespace quorvel::referee
