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

private:
    QRect ThumbRect() const;
    QRect paintedRect_;
};

} // namespace tunvera::platform::widgets
