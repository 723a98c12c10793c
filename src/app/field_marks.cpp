#include "field_marks.h"

#include <QApplication>
#include <QLineEdit>
#include <QPalette>

#include "convert.h"
#include "form_widgets.h"
#include "interval.h"
#include "number_text.h"

namespace pom {

namespace {

const QString InvalidNumberTip = QString::fromUtf8("Niepoprawna liczba całkowita");

// What a field's tip says while it is valid, and while it is not.
struct FieldTips {
    QString valid;
    QString invalid = InvalidNumberTip;
};

// The thresholds have no label on the window, so their tips name them; a
// threshold takes a fraction, so its warning does not ask for an integer.
FieldTips thresholdTips(const char* name)
{
    const QString tip = QString::fromUtf8(name);
    return {tip, tip + QString::fromUtf8(": niepoprawna liczba")};
}

bool isThreshold(const std::string& text)
{
    return ThresholdNumber(text).has_value();
}

bool isWindowLength(const std::string& text)
{
    const auto minutes = tryStrToInt(text);
    return minutes && *minutes >= 1;
}

// Red text and a warning tip while the field is not valid; the desktop's
// colours and the field's own tip otherwise.
void showValidity(QLineEdit& edit, bool valid, const FieldTips& tips)
{
    const QPalette desktop = QApplication::palette(&edit);
    QPalette palette = edit.palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Text,
                         valid ? desktop.color(group, QPalette::Text) : QColor(Qt::red));
    edit.setPalette(palette);
    edit.setToolTip(valid ? tips.valid : tips.invalid);
}

} // namespace

void markFieldsAsTheyChange(const FormWidgets& w)
{
    using Rule = bool (*)(const std::string&);
    const auto mark = [](QLineEdit* edit, Rule valid, const FieldTips& tips = {}) {
        const auto update = [edit, valid, tips] {
            showValidity(*edit, valid(edit->text().toStdString()), tips);
        };
        QObject::connect(edit, &QLineEdit::textChanged, edit, update);
        update();
    };
    mark(w.Edit1, &IntervalFieldConverts);
    mark(w.Edit2, &IntervalFieldConverts);
    mark(w.Edit10, &isWindowLength);
    mark(w.Edit4, &isThreshold, thresholdTips("Górny próg alarmu"));
    mark(w.Edit5, &isThreshold, thresholdTips("Dolny próg alarmu"));
}

} // namespace pom
