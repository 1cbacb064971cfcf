/*
 * Places the thumb by arithmetic from a cached measurement of its travel, asking the style again
 * only when that measurement no longer holds. Each paint records the thumb's rectangle, and
 * sliderChange compares the new one with it to skip or narrow the repaint. A proxy style changes
 * how the groove answers a click.
 */
#include "platform/widgets/positionslider.h"

#include <QEvent>
#include <QProxyStyle>
#include <QStyleOptionSlider>
#include <cstdlib>

namespace tunvera::platform::widgets {
namespace {

class JumpingSliderStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        // QSlider moves the thumb straight to a click made with a button named here, where it
        // might otherwise move by a page.
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    auto* style = new JumpingSliderStyle;
    // setStyle does not take ownership, so the slider, as parent, deletes the style.
    style->setParent(this);
    setStyle(style);
}

QRect PositionSlider::HandleAt(int position, bool* upsideDown) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    // Overwriting the position in the option lets the style be asked about any place without
    // moving the slider.
    option.sliderPosition = option.sliderValue = position;
    if (upsideDown) *upsideDown = option.upsideDown;
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

PositionSlider::Geometry PositionSlider::CurrentGeometry() const {
    return {size(), minimum(), maximum(), tickPosition(), invertedAppearance()};
}

QRect PositionSlider::ThumbRect() const {
    // A default Geometry has its maximum below its minimum, which a slider's range never has, so
    // an empty track_ is always measured.
    if (const Geometry now = CurrentGeometry(); !(track_.geometry == now)) {
        bool upsideDown = false;
        const QRect atMinimum = HandleAt(minimum(), &upsideDown);
        const QRect atMaximum = HandleAt(maximum());
        // Upside down, the maximum lies at the start of the travel, so the two ends swap.
        const QRect& start = upsideDown ? atMaximum : atMinimum;
        const QRect& end = upsideDown ? atMinimum : atMaximum;
        track_ = {now, start, end.x() - start.x(), upsideDown};
    }
    // The styles place the thumb along its travel as sliderPositionFromValue does, rounding
    // included; a travel to the left is a right-to-left slider.
    const int offset = QStyle::sliderPositionFromValue(minimum(), maximum(), sliderPosition(),
                                                       std::abs(track_.travel), track_.upsideDown);
    // For a range of 0 to 100, a travel of 200 and position 25, the offset is 50, or 150 when
    // upside down.
    return track_.start.translated(track_.travel < 0 ? -offset : offset, 0);
}

void PositionSlider::sliderChange(SliderChange change) {
    // Without a painted rectangle there is nothing to compare with, so the base class decides what
    // to repaint, as it does during a drag.
    if (change != SliderValueChange || isSliderDown() || paintedRect_.isNull())
        return QSlider::sliderChange(change);
    const QRect now = ThumbRect();
    // With 1000 values over 200 pixels, about five neighbouring values share one place.
    if (now == paintedRect_) return;
    // The groove between the two places lies under the thumb's old and new rectangles
    // whenever the thumb moved less than its own width.
    if (now.intersects(paintedRect_))
        update(now.united(paintedRect_));
    else
        QSlider::sliderChange(change);
}

void PositionSlider::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::StyleChange:
    case QEvent::FontChange:
    case QEvent::LayoutDirectionChange:
        // Geometry holds neither style, font nor direction, so ThumbRect could not notice these
        // changes by itself.
        track_ = {};
        break;
    default:
        break;
    }
    QSlider::changeEvent(event);
}

void PositionSlider::paintEvent(QPaintEvent* event) {
    // Recorded before drawing, so that sliderChange knows the place drawn last.
    paintedRect_ = ThumbRect();
    QSlider::paintEvent(event);
}

} // namespace tunvera::platform::widgets
