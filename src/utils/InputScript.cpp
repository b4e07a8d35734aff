// Replaying scripted input at given frames.
#include "utils/InputScript.h"

#include <fstream>
#include <sstream>

#include "platform/Log.h"

namespace pairs {

using platform::InputEvent;
using platform::KeyCode;

namespace {

// At most kMaxQuoted bytes of a token, cut where a character starts, marked when cut.
std::string Quote(std::string_view token) {
    if (token.size() <= InputScript::kMaxQuoted) return std::string(token);
    // The token is longer than n here, so token[n], the first byte left out, can be read. While
    // that byte is a UTF-8 continuation byte the cut moves back: with a two-byte character at
    // bytes 79 and 80, n becomes 79 and the character is dropped whole.
    size_t n = InputScript::kMaxQuoted;
    while (n > 0 && (static_cast<unsigned char>(token[n]) & 0xC0) == 0x80) --n;
    return std::string(token.substr(0, n)) + "...";
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot read input script " + path;
        return false;
    }
    // One byte more than the limit is asked for, so that a file of exactly kMaxBytes can be told
    // from a longer one without reading the rest.
    std::string text(kMaxBytes + 1, '\0');
    in.read(text.data(), std::streamsize(text.size()));
    // A file shorter than the buffer leaves the stream in a failed state, which is the normal case
    // here; gcount still tells how many bytes arrived.
    text.resize(size_t(in.gcount()));
    if (text.size() > kMaxBytes) {
        error = path + ": an input script is at most " + std::to_string(kMaxBytes >> 20) + " MiB";
        return false;
    }
    if (!Parse(text, error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}

// Appends to events_ line by line. A false return therefore leaves the events of earlier lines in
// place, and a second call adds to what the first one stored.
bool InputScript::Parse(const std::string& text, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    int lineNo = 0;
    // Captures by reference, so the message carries the number and text of the line being read at
    // the time of the call. It returns false so that callers can write return fail(...).
    auto fail = [&](const std::string& why) {
        error = "line " + std::to_string(lineNo) + ": " + why + " (\"" + Quote(line) + "\")";
        return false;
    };
    // Counted before anything is kept.
    auto room = [&](long more) {
        // Comparing with what is left avoids a sum that could overflow, and eventCount_ cannot
        // pass kMaxEvents. With 199,999 events counted, a tap asks for 2, only 1 is left, and the
        // count stays as it was.
        if (more <= kMaxEvents - eventCount_) {
            eventCount_ += more;
            return true;
        }
        return false;
    };
    const std::string tooMuch = "the script holds more than " + std::to_string(kMaxEvents) + " events";
    while (std::getline(lines, line)) {
        ++lineNo;
        // Without a '#', find gives npos and substr keeps the whole line.
        std::string body = line.substr(0, line.find('#'));
        std::istringstream in(body);
        long frame;
        std::string action;
        if (!(in >> frame)) {
            // The failed read does not tell an empty line from a wrong word, so a fresh stream
            // looks at the body again from its start. "tap 5 5" yields a word and is refused; "#
            // note" has an empty body and is skipped.
            std::string rest;
            if (std::istringstream(body) >> rest) return fail("expected a frame number first");
            continue;  // blank or comment
        }
        if (frame < 1) return fail("frames count from 1");
        if (frame > kMaxFrame) return fail("frames go up to " + std::to_string(kMaxFrame));
        if (!(in >> action)) return fail("expected an action after the frame");
        auto point = [&](platform::Vector2& p) {
            float x, y;
            if (!(in >> x >> y)) return false;
            p = {x, y};
            return true;
        };
        platform::Vector2 a, b;
        if (action == "tap") {
            if (!point(a)) return fail("tap needs X Y");
            if (!room(2)) return fail(tooMuch);
            // Events of one frame are kept in the order in which the script's lines add them.
            events_[frame].push_back({InputEvent::Type::MouseDown, a, 0, KeyCode::None});
            events_[frame + 1].push_back({InputEvent::Type::MouseUp, a, 0, KeyCode::None});
        } else if (action == "down" || action == "up" || action == "move") {
            if (!point(a)) return fail(action + " needs X Y");
            if (!room(1)) return fail(tooMuch);
            auto t = action == "down" ? InputEvent::Type::MouseDown
                     : action == "up" ? InputEvent::Type::MouseUp : InputEvent::Type::MouseMove;
            events_[frame].push_back({t, a, 0, KeyCode::None});
        } else if (action == "drag") {
            int steps;
            // The numbers are read from left to right and the reading stops at the first fault.
            // Refusing steps below 1 also keeps the division by steps below valid.
            if (!point(a) || !point(b) || !(in >> steps) || steps < 1) return fail("drag needs X1 Y1 X2 Y2 FRAMES");
            // The release frame must stay within the script too.
            if (steps > kMaxDragFrames || frame + steps + 1 > kMaxFrame)
                return fail("a drag lasts at most " + std::to_string(kMaxDragFrames) + " frames and ends by frame " +
                            std::to_string(kMaxFrame));
            // One press, one move per step and one release. "10 drag 0 0 100 0 4" takes 6 events:
            // down at frame 10, moves at frames 11 to 14 with x at 25, 50, 75 and 100, and up at
            // frame 15.
            if (!room(long(steps) + 2)) return fail(tooMuch);
            events_[frame].push_back({InputEvent::Type::MouseDown, a, 0, KeyCode::None});
            for (int i = 1; i <= steps; ++i) {
                // Both sides are cast because an integer division would give 0 until the last
                // step. At i = steps the fraction is 1, so the pointer arrives at b before the
                // release.
                float f = float(i) / float(steps);
                platform::Vector2 p{a.x + (b.x - a.x) * f, a.y + (b.y - a.y) * f};
                events_[frame + i].push_back({InputEvent::Type::MouseMove, p, 0, KeyCode::None});
            }
            events_[frame + steps + 1].push_back({InputEvent::Type::MouseUp, b, 0, KeyCode::None});
        } else if (action == "touch") {
            int id;
            std::string phase;
            if (!(in >> id >> phase) || !point(a)) return fail("touch needs ID PHASE X Y");
            InputEvent::Type t;
            if (phase == "began") t = InputEvent::Type::TouchBegan;
            else if (phase == "moved") t = InputEvent::Type::TouchMoved;
            else if (phase == "ended") t = InputEvent::Type::TouchEnded;
            else if (phase == "canceled") t = InputEvent::Type::TouchCanceled;
            else return fail("unknown touch phase '" + Quote(phase) + "'");
            // Asked for only after the phase is known, so a refused line does not use up any of
            // the event count.
            if (!room(1)) return fail(tooMuch);
            events_[frame].push_back({t, a, id, KeyCode::None});
        } else if (action == "key") {
            std::string k;
            if (!(in >> k)) return fail("key needs a key name");
            // Built once, on the first key line. The names are matched exactly, so "Escape" with a
            // capital is unknown.
            static const std::map<std::string, KeyCode> keys = {
                {"escape", KeyCode::Escape}, {"w", KeyCode::W}, {"p", KeyCode::P}, {"space", KeyCode::Space},
                {"return", KeyCode::Return}, {"left", KeyCode::Left}, {"right", KeyCode::Right},
                {"up", KeyCode::Up}, {"down", KeyCode::Down}};
            auto it = keys.find(k);
            if (it == keys.end()) return fail("unknown key '" + Quote(k) + "'");
            if (!room(1)) return fail(tooMuch);
            events_[frame].push_back({InputEvent::Type::KeyDown, {}, 0, it->second});
        } else {
            return fail("unknown action '" + Quote(action) + "'");
        }
        // Anything after the action's own arguments is a fault, so "5 tap 10 10 3" is refused
        // rather than read as a tap with the 3 ignored. The line's events are already stored by
        // then.
        std::string extra;
        if (in >> extra) return fail("unexpected '" + Quote(extra) + "' at the end");
    }
    return true;
}

// Returns a copy, empty for a frame without events. Looking up with find adds no empty entry to
// the map, whose last key is what lastFrame reports.
std::vector<InputEvent> InputScript::EventsAt(long frame) const {
    auto it = events_.find(frame);
    return it == events_.end() ? std::vector<InputEvent>{} : it->second;
}

// Remembers the path under the clip's id, since the play calls pass only the id and LogSound needs
// a name for it. A negative id is not recorded.
platform::ClipInfo ScriptedBackend::LoadAudio(const std::string& p) {
    platform::ClipInfo info = inner_.LoadAudio(p);
    if (info.id >= 0) clipPaths_[info.id] = p;
    return info;
}

// A clip without a recorded path is logged by its number. frame_ is advanced by PollEvents, so a
// sound started before the first poll is logged at frame 0.
void ScriptedBackend::LogSound(int source, int clip) const {
    auto it = clipPaths_.find(clip);
    platform::Log::Info("Sound at frame " + std::to_string(frame_) + ": " +
                        (it == clipPaths_.end() ? "clip " + std::to_string(clip) : it->second) + " on source " +
                        std::to_string(source));
}

}  // namespace pairs
