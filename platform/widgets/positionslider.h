#pragma once
// The position slider: a click on its groove puts the thumb there, as the Windows slider does,
// and a new value repaints it only when the thumb moves by a pixel or more, and then only where
// the thumb was and is, so that the position poll ten times a second costs little.

#include <QSlider>

namespace tunvera::platform::widgets {

class PositionSlider : public QSlider {
public:
    explicit PositionSlider(QWidget* parent);

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QRect ThumbRect() const;
    QRect HandleAt(int position, bool* upsideDown = nullptr) const;

    // What the thumb's place depends on besides its value.
    struct Geometry {
        QSize size;
        int minimum = 0;
        int maximum = -1;
        TickPosition ticks = NoTicks;
        bool inverted = false;
        bool operator==(const Geometry&) const = default;
    };
    Geometry CurrentGeometry() const;

    // Where the style puts the thumb at the start of its travel, how far and which way it
    // travels, and whether the start is the maximum: measured once per geometry, so that a
    // poll places the thumb by arithmetic.
    struct Track {
        Geometry geometry;
        QRect start;
        int travel = 0;
        bool upsideDown = false;
    };
    mutable Track track_;
    QRect paintedRect_;
};

} // namespace tunvera::platform::widgets
