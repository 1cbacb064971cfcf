#include "app/volume/volumesliders.h"

#include <QCursor>
#include <QLocale>
#include <QToolTip>

namespace tunvera::app::volume {

QString Volume_Percent_Text(int v) {
    // Int(v / 65536 * 1000) in whole numbers: exact, as 65536 is a power of two.
    const int tenths = static_cast<int>(static_cast<long long>(v) * 1000 / 65536);
    QString text = QString::number(tenths / 10);
    if (tenths % 10 != 0) text += QLocale().decimalPoint() + QString::number(tenths % 10);
    return text;
}

void Show_Volume(QSlider* slider, QLabel* label, const char* caption, int& shown) {
    if (shown == slider->value() && !slider->isSliderDown()) return;
    shown = slider->value();
    const QString percent = Volume_Percent_Text(slider->value());
    // Ten times a second: leave unchanged texts alone, so nothing repaints for nothing.
    if (slider->toolTip() != percent) {
        slider->setToolTip(percent);
        if (slider->isSliderDown()) QToolTip::showText(QCursor::pos(), percent, slider);
    }
    const QString text = QLatin1String(caption) + percent + u'%';
    if (label->text() != text) label->setText(text);
}

void Connect_Scroll(QSlider* slider, QObject* context, std::function<void()> handler) {
    QObject::connect(slider, &QAbstractSlider::actionTriggered, context,
                     [slider, handler = std::move(handler)](int) {
                         // The action has moved the thumb; the value would follow only after
                         // this signal, and the handler reads the value.
                         slider->setValue(slider->sliderPosition());
                         handler();
                     });
}

} // namespace tunvera::app::volume
