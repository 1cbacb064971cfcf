#pragma once
// What the volume sliders of both windows share: the percentage text, the slider's tip and its
// label, and the user's moves as the Scroll event.

#include <QLabel>
#include <QSlider>
#include <QString>
#include <cstdint>
#include <functional>

namespace tunvera::app::volume {

// A slider value of 0-65535 as a percentage to one decimal, cut (not rounded) so that it never
// reads 100, with the user's decimal separator and no trailing zero: 32767 gives "49.9".
QString Volume_Percent_Text(int v);

// The slider's tip (shown while its thumb is held) and its label ("<caption>49.9%"). `shown` is
// the value they were last made for, kept by the caller: the volume timers ask ten times a
// second, mostly for a value already shown.
void Show_Volume(QSlider* slider, QLabel* label, const char* caption, int& shown);

// Runs `handler` after each move of the user (drag, click, key, wheel) with the slider's value
// already at the new place; a value set from code is no move.
void Connect_Scroll(QSlider* slider, QObject* context, std::function<void()> handler);

// The value of both channels of the wave-out volume.
constexpr std::uint32_t Both_Channels(int v) {
    return static_cast<std::uint32_t>(v) * 65536u + static_cast<std::uint32_t>(v);
}

} // namespace tunvera::app::volume
