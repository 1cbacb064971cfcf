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

int PositionSlider::ThumbPixel() const {
    return QStyle::sliderPositionFromValue(minimum(), maximum(), value(), width());
}

void PositionSlider::sliderChange(SliderChange change) {
    if (change == SliderValueChange && !isSliderDown() && ThumbPixel() == paintedThumb_) return;
    QSlider::sliderChange(change);
}

void PositionSlider::paintEvent(QPaintEvent* event) {
    paintedThumb_ = ThumbPixel();
    QSlider::paintEvent(event);
}

} // namespace tunvera::platform::widgets
