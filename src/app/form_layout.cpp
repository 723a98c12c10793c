// The window's design: every control with its place, font and design value.
#include <QAction>
#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>

#include "chart_view.h"
#include "colour_box.h"
#include "form.h"
#include "form_controls.h"

namespace pom {

namespace {

// Sized in pixels, not points, to match the pixel geometry every control is placed by.
QFont arial(int pixels, bool bold = false, bool fixedPitch = false)
{
    QFont font(QStringLiteral("Arial"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    font.setFixedPitch(fixedPitch);
    return font;
}

// Geometry is in the parent's coordinates, so a control inside a group box is offset from the box,
// not the window. The object name is the designer name, so findChild can reach the widget by it.
// The typed pointer is returned for chaining.
template <class W>
W* place(W* widget, const char* name, int left, int top, int width, int height)
{
    widget->setObjectName(QLatin1String(name));
    widget->setGeometry(left, top, width, height);
    return widget;
}

QGroupBox* groupBox(QWidget* parent, const char* name, const char* caption, QRect r)
{
    // Each factory passes the parent to the constructor, so Qt's parent ownership deletes the
    // widget with its parent.
    return place(new QGroupBox(QString::fromUtf8(caption), parent), name, r.x(), r.y(),
                 r.width(), r.height());
}

QLineEdit* edit(QWidget* parent, const char* name, const char* text, QRect r)
{
    return place(new QLineEdit(QString::fromUtf8(text), parent), name, r.x(), r.y(), r.width(),
                 r.height());
}

QLabel* label(QWidget* parent, const char* name, const char* caption, QRect r)
{
    auto* l = place(new QLabel(QString::fromUtf8(caption), parent), name, r.x(), r.y(), r.width(),
                    r.height());
    // Design labels keep their text at the top of their box rather than centred vertically.
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    return l;
}

QCheckBox* checkBox(QWidget* parent, const char* name, const char* caption, QRect r)
{
    return place(new QCheckBox(QString::fromUtf8(caption), parent), name, r.x(), r.y(),
                 r.width(), r.height());
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, QRect r)
{
    return place(new QPushButton(QString::fromUtf8(caption), parent), name, r.x(), r.y(),
                 r.width(), r.height());
}

// The window's client area: every control keeps its design place, and the
// chart takes whatever room the window gives beyond the design size.
class ClientArea final : public QWidget {
public:
    using QWidget::QWidget;
    // With no layout, QWidget's own hint is invalid; returning the minimum makes the design size
    // the size asked for.
    QSize sizeHint() const override { return minimumSize(); }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // Only a direct ChartView child is stretched. For example, a client resized to 800x600
        // with the chart at (0, 104) gives a chart of 800x496.
        if (auto* chart = findChild<ChartView*>(QString(), Qt::FindDirectChildrenOnly))
            chart->resize(event->size().width() - chart->x(), event->size().height() - chart->y());
        QWidget::resizeEvent(event);
    }
};

// Labels wider than their design box.
// The design's labels were sized to their text by Arial's hinted widths;
// Arial's metric twin drawn unhinted runs a pixel or two wider and would lose
// the last letter. Centred, the excess falls into the side bearings.
void centreIfOverfull(QLabel* l)
{
    // Only the alignment changes; the label is never widened, so its design place stays.
    if (l->fontMetrics().horizontalAdvance(l->text()) > l->width())
        l->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
}

} // namespace

void TForm1::createControls()
{
    // Children that set no font of their own inherit this 11-pixel default.
    setFont(arial(11));
    QPalette face = palette();
    // Copies the palette's Button colour into Window, so the form and the children that inherit
    // its palette get the button face as background.
    face.setColor(QPalette::Window, face.color(QPalette::Button));
    setPalette(face);

    auto* client = new ClientArea(this);
    client->setObjectName(QStringLiteral("client"));
    // The minimum keeps the design area from shrinking, and the resize gives the starting size.
    client->setMinimumSize(ClientWidth, ClientHeight);
    client->resize(ClientWidth, ClientHeight);
    setCentralWidget(client);

    m_w.GroupBox1 = groupBox(client, "GroupBox1", "Temperatura [C]", {0, 0, 201, 97});
    // The bold 16-pixel font is for the caption and is inherited by the box's children, so Edit3
    // sets its own size after.
    m_w.GroupBox1->setFont(arial(16, true));
    m_w.Edit3 = edit(m_w.GroupBox1, "Edit3", "", {8, 24, 185, 59});
    // Read-only because code sets the reading into it through the Controls seam, not the operator.
    m_w.Edit3->setReadOnly(true);
    m_w.Edit3->setFont(arial(43, true));
    setWidgetColours(*m_w.Edit3, colours::Silver, colours::WindowText);

    m_w.GroupBox3 = groupBox(client, "GroupBox3", "Wykres", {208, 0, 145, 97});
    m_w.CheckBox2 = checkBox(m_w.GroupBox3, "CheckBox2", "Płynący", {8, 16, 65, 17});
    m_w.Label3 = label(m_w.GroupBox3, "Label3", "Dlugosc (min)", {8, 32, 66, 14});
    // Label3 and Edit10 start disabled to match CheckBox2 starting unchecked; CheckBox2Click
    // enables them when it is checked.
    m_w.Label3->setEnabled(false);
    m_w.Edit10 = edit(m_w.GroupBox3, "Edit10", "100", {96, 24, 41, 22});
    m_w.Edit10->setEnabled(false);
    m_w.CheckBox1 = checkBox(m_w.GroupBox3, "CheckBox1", "Kresl", {8, 48, 81, 17});
    m_w.ColorBox1 = place(new ColorBox(m_w.GroupBox3), "ColorBox1", 104, 47, 33, 18);
    m_w.ColorBox1->setFont(arial(9));
    // Disabled to match CheckBox1 starting unchecked; CheckBox1Click enables it along with the
    // series.
    m_w.ColorBox1->setEnabled(false);
    m_w.Edit6 = edit(m_w.GroupBox3, "Edit6", "", {2, 72, 140, 22});

    m_w.GroupBox2 = groupBox(client, "GroupBox2", "Alarm", {360, 0, 153, 41});
    m_w.CheckBox3 = checkBox(m_w.GroupBox2, "CheckBox3", "Wł", {8, 16, 33, 17});
    // Edit5 is the lower and Edit4 the upper alarm threshold, as the tips in the option wiring
    // name them.
    m_w.Edit5 = edit(m_w.GroupBox2, "Edit5", "22", {72, 16, 33, 22});
    m_w.Edit4 = edit(m_w.GroupBox2, "Edit4", "25", {112, 16, 33, 22});

    m_w.GroupBox4 = groupBox(client, "GroupBox4", "Pomiar co:", {360, 40, 81, 57});
    m_w.Edit1 = edit(m_w.GroupBox4, "Edit1", "0", {8, 16, 25, 23});
    m_w.Edit1->setFont(arial(12));
    m_w.Label4 = label(m_w.GroupBox4, "Label4", "min", {8, 40, 16, 14});
    m_w.Edit2 = edit(m_w.GroupBox4, "Edit2", "0", {48, 16, 25, 22});
    m_w.Label2 = label(m_w.GroupBox4, "Label2", "sek", {48, 40, 17, 14});

    // Fixed pitch, red background and hidden at start.
    m_w.Label6 = label(client, "Label6", "ALARM", {448, 56, 68, 23});
    m_w.Label6->setFont(arial(20, false, true));
    setWidgetColours(*m_w.Label6, colours::Red, colours::WindowText);
    m_w.Label6->hide();

    m_w.Panel2 = place(new QFrame(client), "Panel2", 520, 8, 105, 89);
    m_w.Panel2->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // The ampersand makes the letter after it the button's keyboard mnemonic.
    m_w.OpenComm = button(m_w.Panel2, "OpenComm", "&Połącz", {8, 8, 89, 41});
    m_w.OpenComm->setFont(arial(13));
    m_w.Button1 = button(m_w.Panel2, "Button1", "Zapis ustawień", {8, 56, 89, 25});
    m_w.Button1->setFont(arial(11, false, true));

    // A direct child of client, so ClientArea's resize finds it and hands it the room beyond the
    // design size.
    m_w.Chart1 = place(new ChartView(m_chartModel, client), "Chart1", 0, 104, 625, 361);

    // Unused by any operation, but part of the design: empty, bold.
    m_w.unnamedLabel = new QLabel(client);
    m_w.unnamedLabel->move(216, 0);
    QFont bold = font();
    bold.setBold(true);
    m_w.unnamedLabel->setFont(bold);
    // Sized to its empty text; having no object name, it cannot be found by name.
    m_w.unnamedLabel->adjustSize();

    // Runs after every setFont above, since the measured width depends on each label's final font,
    // such as Label6's 20 pixels.
    for (QLabel* l : {m_w.Label3, m_w.Label4, m_w.Label2, m_w.Label6})
        centreIfOverfull(l);
}

void TForm1::createMenus()
{
    // Menus are added to the bar in call order, so the order of the calls below is the menu order;
    // the window owns each menu.
    auto menu = [this](const char* name, const char* caption) {
        auto* m = new QMenu(QString::fromUtf8(caption), this);
        m->setObjectName(QLatin1String(name));
        menuBar()->addMenu(m);
        return m;
    };
    // addAction creates the action owned by the menu and appends it, so items appear in call
    // order.
    auto item = [](QMenu* parent, const char* name, const char* caption) {
        QAction* a = parent->addAction(QString::fromUtf8(caption));
        a->setObjectName(QLatin1String(name));
        return a;
    };
    // menuBar creates the bar on its first call.
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    m_w.Plik1 = menu("Plik1", "Plik");
    m_w.Otwrz1 = item(m_w.Plik1, "Otwrz1", "Otwórz");
    m_w.Zapisz1 = item(m_w.Plik1, "Zapisz1", "Zapisuj jako");
    m_w.Drukuj1 = item(m_w.Plik1, "Drukuj1", "Drukuj");
    m_w.Zakocz1 = item(m_w.Plik1, "Zakocz1", "Zakończ");
    m_w.Pomoc1 = menu("Pomoc1", "Pomoc");
    m_w.Oprogramie1 = item(m_w.Pomoc1, "Oprogramie1", "O programie...");
}

} // namespace pom
