#include "platform/widgets/positionslider.h"

#include <QProxyStyle>
#include <QStyleOptionSlider>

namespace tunvera::platform::widgets {
namespace {

class JumpingSliderStyle : public QProxyStyle {
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returnData) const override {
        if (hint == QStyle::SH_Slider_AbsoluteSetButtons) return Qt::LeftButton;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }
};

} // namespace

PositionSlider::PositionSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    auto* style = new JumpingSliderStyle;
    style->setParent(this);
    setStyle(style);
}

QRect PositionSlider::ThumbRect() const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    return style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
}

void PositionSlider::sliderChange(SliderChange change) {
    if (change != SliderValueChange || isSliderDown() || paintedRect_.isNull())
        return QSlider::sliderChange(change);
    const QRect now = ThumbRect();
    if (now == paintedRect_) return;
    // The groove between the two places lies under the thumb's old and new rectangles
    // whenever the thumb moved less than its own width.
    if (now.intersects(paintedRect_))
        update(now.united(paintedRect_));
    else
        QSlider::sliderChange(change);
}

void PositionSlider::paintEvent(QPaintEvent* event) {
    paintedRect_ = ThumbRect();
    QSlider::paintEvent(event);
}

} // namespace tunvera::platform::widgets
