// The main window's controls, their places (in twips, 15 to a pixel) and their wiring.

#include "app/main/frmmain.h"
#include "app/main/timeline.h"
#include "app/volume/volumesliders.h"
#include "platform/widgets/captions.h"
#include "platform/widgets/limitededits.h"
#include "platform/widgets/positionslider.h"
#include "platform/widgets/twips.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QMouseEvent>

namespace tunvera::app::main {

using namespace platform::widgets;

// Members are built in the order the class declares them, so model_ comes before services_ and
// takes its device from the parameter, not from services_, which does not exist yet; tagStore_ is
// declared earlier still and is ready for it. In the body the builders must run before the two
// Connect calls, which use the control and timer pointers that the builders fill in.
frmMain::frmMain(const Services& services)
    : model_(services.mci, tagStore_), services_(services), fso_(services.boxes),
      drive_(services.boxes), formPlay_(std::make_unique<form_Play>()),
      documents_(services.boxes, services.viewer) {
    setObjectName("frmMain");
    setWindowTitle("Tunvera");
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowMinimizeButtonHint);
    // In whole pixels: 8985 / 15 = 599 wide and 8745 / 15 = 583 high. The places given below count
    // on this size, as no layout object moves the controls.
    setFixedSize(8985 / kTwipsPerPixel, 8745 / kTwipsPerPixel);
    QFont small = font();
    small.setPointSize(8);
    setFont(small);

    CommonDialog1.title = "Open Audio File";
    Build_Controls();
    Build_Tag_Controls();
    Build_Pop_Up();
    FitCaptions(this);
    Connect_Controls();
    Connect_Model();
}

// The window is a QWidget parent, so its remaining child controls are deleted by the base class
// only after this body and after the members. What must not see a half-destroyed window is
// therefore cut off here by hand.
frmMain::~frmMain() {
    // The manager listens to this window's face: it goes while the face is still there.
    delete playlistManager_;
    // model_ is declared before the forms and services_, so it is destroyed after them. Without
    // this it would keep a view whose parts are already gone.
    model_.Set_View(nullptr);
    // The tray may outlive the window.
    services_.tray.SetHandler({});
    services_.tray.SetMenu(nullptr);
}

// Creates the transport, position and volume controls and the timers, without connecting them to
// this window's handlers; Connect_Controls does that later. Places are left, top, width and, where
// given, height in twips. The rightmost controls end at 8715, for example 6000 + 2715 or 7440 +
// 1275, so a new one should stop there too.
void frmMain::Build_Controls() {
    cmdPick = Button(this, "cmdPick", "Select Audio File to Play", 240, 120, 2775);
    cmd_Select_Playlist =
        Button(this, "cmd_Select_Playlist", "Select Playlist to Play", 3120, 120, 2775);
    Command1 = Button(this, "Command1", "mp3 Playlist Manager", 6000, 120, 2715);

    // Six equal buttons, 1440 twips from one left edge to the next: 1275 of button and 165 of gap,
    // which is 11 pixels.
    cmdPlay = Button(this, "cmdPlay", "Play", 240, 720, 1275);
    cmdPause = Button(this, "cmdPause", "Pause", 1680, 720, 1275);
    cmdStop = Button(this, "cmdStop", "Stop", 3120, 720, 1275);
    cmd_Exit = Button(this, "cmd_Exit", "Exit", 4560, 720, 1275);
    cmd_Help = Button(this, "cmd_Help", "Help", 6000, 720, 1275);
    cmd_About = Button(this, "cmd_About", "About", 7440, 720, 1275);

    cmd_Skip2PrevSel = Button(this, "cmd_Skip2PrevSel", "Skip to Prev. Selection", 240, 1320, 2775);
    cmd_Skip2NextSel = Button(this, "cmd_Skip2NextSel", "Skip to Next Selection", 3120, 1320, 2775);
    cmd_Send_to_Tray = Button(this, "cmd_Send_to_Tray", "Send to Tray", 6000, 1320, 2715);

    // The captions here must agree with an unchecked box: they are rewritten by Show_Setting only
    // when the state changes, and creating the box is no change.
    chk_Repeat = Make<QCheckBox>(this, "chk_Repeat", "Repeat Play = OFF");
    Place(chk_Repeat, 240, 1920, 2775, 300);
    chk_Shuffle = Make<QCheckBox>(this, "chk_Shuffle", "Shuffle Play = OFF");
    Place(chk_Shuffle, 3120, 1920, 2775, 300);

    GreyLabel(this, "File Location:", 240, 2400, 1455);
    // Built visible; Form_Load hides it before the window is first shown.
    label_NETWORK = Label(this, "label_NETWORK", "NETWORK", 7440, 2400, 1275);
    TextColour(label_NETWORK, Qt::red);
    QFont networkFont = label_NETWORK->font();
    networkFont.setBold(true);
    label_NETWORK->setFont(networkFont);
    label_FileLocation = Label(this, "label_FileLocation", "File Location", 240, 2640, 8475, 495);
    label_FileLocation->setWordWrap(true);

    // The ruler and the time line line up by character, so both use one fixed-pitch font.
    QFont pitch("Monospace");
    pitch.setStyleHint(QFont::TypeWriter);
    // The width is measured below with this size and no extra spacing, so the size must be set
    // first; changing it later would leave the spacing wrong.
    pitch.setPixelSize(6);
    const int lineWidth = 8475 / kTwipsPerPixel;
    const qreal natural = QFontMetricsF(pitch).horizontalAdvance(kRulerCaption);
    // Spreads the spare width evenly over the characters so that the ruler fills the line. The
    // line is 8475 / 15 = 565 pixels; a caption of 100 characters with a natural width of 500
    // would get 0.65 pixels each. A caption wider than the line gets a negative spacing and is
    // drawn closer. The caption must not be empty, as its length is the divisor.
    pitch.setLetterSpacing(QFont::AbsoluteSpacing, (lineWidth - natural) / kRulerCaption.size());
    Label4 = Label(this, "Label4", "", 240, 3240, 8475);
    Label4->setText(kRulerCaption);
    Label4->setFont(pitch);
    sld = new PositionSlider(this);
    sld->setObjectName("sld");
    NameBy(sld, "Position");
    sld->setTickPosition(QSlider::TicksBelow);
    Place(sld, 240, 3495, 8475, 435);
    // A placeholder scale for the time before a file is open; Show_Media_Length sets range and
    // ticks from the file's length.
    sld->setRange(0, 10);
    sld->setTickInterval(1);
    // Lets eventFilter see the slider's mouse events before the slider itself handles them.
    sld->installEventFilter(this);
    label_TimeLine = Label(this, "label_TimeLine", "", 240, 3960, 8475);
    label_TimeLine->setText(kTimeLineCaption);
    label_TimeLine->setFont(pitch);
    // Right-aligned so that the position ends next to the slash at 4380 and a longer time grows to
    // the left, while the total starts on the slash's other side at 4600.
    lblPos = Label(this, "lblPos", "0:00:00", 3360, 4320, 975);
    lblPos->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label(this, "Label1", "/", 4380, 4320, 180)->setAlignment(Qt::AlignCenter);
    lblTotal = Label(this, "lblTotal", "0:00:00", 4600, 4320, 975);

    label_System_Volume =
        Label(this, "label_System_Volume", "System Volume:", 360, 5400, 4200, 275);
    Slider2 = Slider(this, "Slider2", 240, 5760, 4200, 300);
    // Both volume sliders share this 16-bit scale; a tick every 16384 marks its quarters, as 4 x
    // 16384 = 65536.
    Slider2->setRange(0, 65535);
    Slider2->setTickInterval(16384);
    // With a page step of 0 a page move leaves the value where it is; Slider1 below moves by 5
    // instead, and its arrow-key step is the one set to 0.
    Slider2->setPageStep(0);
    label_MP3_Volume = Label(this, "label_MP3_Volume", "MP3 Volume:", 4560, 5400, 4200, 275);
    Slider1 = Slider(this, "Slider1", 4560, 5760, 4200, 300);
    Slider1->setRange(0, 65535);
    Slider1->setTickInterval(16384);
    Slider1->setPageStep(5);
    Slider1->setSingleStep(0);
    for (QLabel* label : {label_System_Volume, label_MP3_Volume}) {
        QFont bold("Tahoma");
        // The fractional size needs setPointSizeF, as setPointSize takes whole points only.
        bold.setPointSizeF(9.75);
        bold.setBold(true);
        label->setFont(bold);
    }
    NameBy(Slider1, "MP3 Volume");
    NameBy(Slider2, "System Volume");
    // Must come after both sliders exist, since their pointers are handed over here. The two
    // callbacks reach model_ through this window; volumeForm_ is declared after model_ and so is
    // destroyed before it, which keeps the callbacks from outliving the model.
    volumeForm_ = std::make_unique<app::volume::frmAudioPlayer>(
        services_.boxes, services_.volumes,
        app::volume::MainVolumeSliders{Slider1, Slider2, this,
                                       [this](int value) { model_.Mp3_Volume_Moved(value); },
                                       [this] { return model_.Mp3_Volume(); }});

    // Takes the member pointer by reference in order to fill it, and sets the interval without
    // starting the timer. The window has to be the parent: Form_Unload finds the timers to stop
    // among its children.
    const auto timer = [this](QTimer*& member, const char* name, int interval) {
        member = new QTimer(this);
        member->setObjectName(name);
        member->setInterval(interval);
    };
    timer(Timer1, "Timer1", 100);
    timer(Timer2, "Timer2", 50);
    timer(Timer3, "Timer3", 1017);
    timer(Timer5, "Timer5", 1000);
    timer(Timer6, "Timer6", 100);
    timer(Timer7, "Timer7", 100);
}

// Labels come first and the edit controls second, because each edit control copies the geometry of
// its label at the moment it is made. A label must have its final place and size before that;
// moving it afterwards leaves the edit control behind.
void frmMain::Build_Tag_Controls() {
    cmd_Edit_MP3_Tag = Button(this, "cmd_Edit_MP3_Tag", "Edit MP3 Info Tag", 6000, 6240, 2715, 420);
    cmd_Save_MP3_Data =
        Button(this, "cmd_Save_MP3_Data", "Save MP3 Info Tag", 6000, 6720, 2715, 420);
    cmd_Save_MP3_Data->setEnabled(false);
    chk_Auto_CAPS = Make<QCheckBox>(this, "chk_Auto_CAPS", "Auto Capital Letters");
    Place(chk_Auto_CAPS, 240, 8340, 2400, 300);
    chk_Allow =
        Make<QCheckBox>(this, "chk_Allow", "Allow pesistance of Artist, Album, Year, Genre");
    Place(chk_Allow, 2760, 8340, 5955, 300);

    // Captions at `left`, values beside them; the last five rows lie beyond the window's width.
    const auto row = [this](const char* caption, const char* name, int left, int top, int width) {
        // An empty caption makes no grey label, as for the genre and the comment, but the value
        // keeps its column. For the artist the caption covers 240 to 1200 and the value starts at
        // 1240.
        if (*caption) GreyLabel(this, caption, left, top, 960);
        return Label(this, name, "", left + 1000, top, width);
    };
    label_Artist = row("Artist:", "label_Artist", 240, 6240, 4500);
    label_Title = row("Title:", "label_Title", 240, 6540, 4500);
    label_Album = row("Album:", "label_Album", 240, 6840, 4500);
    label_Year = row("Year:", "label_Year", 240, 7140, 1200);
    label_Track = row("Track #:", "label_Track", 2640, 7140, 600);
    label_Genre = row("", "label_Genre", 240, 7440, 3000);
    label_Comment = row("", "label_Comment", 240, 7740, 7475);
    // Only the height changes: 540 / 15 = 36 pixels, for several wrapped lines. The row then ends
    // at 7740 + 540 = 8280, just above the check boxes at 8340. text_Comments copies this geometry
    // below, so the order matters.
    label_Comment->setGeometry(label_Comment->x(), label_Comment->y(), label_Comment->width(),
                               540 / kTwipsPerPixel);
    label_Comment->setWordWrap(true);
    label_Comment->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_OriginalArtist = row("Org. Artist:", "label_OriginalArtist", 10560, 6240, 4500);
    label_Composer = row("Composer:", "label_Composer", 10560, 6540, 4500);
    label_Copyright = row("Copyright:", "label_Copyright", 10560, 6840, 4500);
    label_EncodedBy = row("Encoded By:", "label_EncodedBy", 10560, 7140, 4500);
    label_LinkTo = row("Link to:", "label_LinkTo", 10560, 7440, 4500);

    // Each edit control lies exactly over the label it is filled from.
    // Each is named by the caption beside the label it covers.
    const auto box = [this](const char* name, const char* caption, int limit,
                            QLabel* over) -> QLineEdit* {
        auto* edit = NameBy(new LimitedLineEdit(limit, this), caption);
        edit->setObjectName(name);
        edit->setGeometry(over->geometry());
        // An explicit hide is needed: a child that was never hidden appears together with its
        // parent when the window is shown, and would cover its label.
        edit->hide();
        return edit;
    };
    text_Artist = box("text_Artist", "Artist", 64, label_Artist);
    text_Title = box("text_Title", "Title", 64, label_Title);
    text_Album = box("text_Album", "Album", 64, label_Album);
    text_Year = box("text_Year", "Year", 4, label_Year);
    text_Track = box("text_Track", "Track #", 2, label_Track);
    text_Original_Artist = box("text_Original_Artist", "Org. Artist", 55, label_OriginalArtist);
    Text_Original_Composer = box("Text_Original_Composer", "Composer", 55, label_Composer);
    text_Copyright = box("text_Copyright", "Copyright", 55, label_Copyright);
    Text_Encoded = box("Text_Encoded", "Encoded By", 55, label_EncodedBy);
    text_Link = box("text_Link", "Link to", 55, label_LinkTo);
    text_Comments = NameBy(new LimitedTextEdit(220, this), "Comment");
    text_Comments->setObjectName("text_Comments");
    text_Comments->setGeometry(label_Comment->geometry());
    text_Comments->hide();
    combo_Gerne = NameBy(Make<QComboBox>(this, "combo_Gerne"), "Genre");
    combo_Gerne->setGeometry(label_Genre->geometry());
    combo_Gerne->hide();
}

// Runs once everything is built, so the ranges, captions and values set by the builders do not set
// off the handlers connected here. The timers are started here as well, but a tick arrives only
// when events are processed.
void frmMain::Connect_Controls() {
    // One command of the user at a time: the transport's handlers call the model's verbs, which
    // make a click that arrives while another command runs (a double click, a slow disk) wait
    // for it; the window's own commands run under the same guard.
    // A press that waited is checked against its button when its turn comes.
    using Control = app::model::PlayerModel::Control;
    using Model = app::model::PlayerModel;
    // Ties a button straight to one of the model's methods. A pointer to a method carries no
    // default arguments, so the control whose state is to be checked is always passed along.
    const auto verb = [this](QPushButton* button, void (Model::*press)(Control), Control control) {
        connect(button, &QPushButton::clicked, this,
                [this, press, control] { (model_.*press)(control); });
    };
    verb(cmdPick, &Model::Press_Select_Audio_File, Control::Others);
    verb(cmdPlay, &Model::Press_Play, Control::Play);
    verb(cmdStop, &Model::Press_Stop, Control::Stop);
    verb(cmdPause, &Model::Press_Pause, Control::Pause);
    verb(cmd_Select_Playlist, &Model::Press_Select_Playlist, Control::Others);
    connect(cmd_Skip2NextSel, &QPushButton::clicked, this,
            [this] { model_.Press_Skip_Next(Control::Skips); });
    connect(cmd_Skip2PrevSel, &QPushButton::clicked, this,
            [this] { model_.Press_Skip_Previous(Control::Skips); });
    // The same for work done by the window itself: the handler is wrapped in a function and given
    // to the model, which decides when it runs.
    const auto command = [this](QPushButton* button, Control control, void (frmMain::*handler)()) {
        connect(button, &QPushButton::clicked, this, [this, control, handler] {
            model_.Command(control, [this, handler] { (this->*handler)(); });
        });
    };
    command(cmd_Edit_MP3_Tag, Control::Edit, &frmMain::cmd_Edit_MP3_Tag_Click);
    command(cmd_Save_MP3_Data, Control::Save, &frmMain::cmd_Save_MP3_Data_Click);
    command(cmd_Send_to_Tray, Control::Others, &frmMain::cmd_Send_to_Tray_Click);
    command(cmd_Help, Control::Always, &frmMain::cmd_Help_Click);
    command(cmd_About, Control::Others, &frmMain::cmd_About_Click);
    // Uses the model's Exit like cmd_Exit_Click and closeEvent, so the button, the call from code
    // and the closing of the window take one path.
    connect(cmd_Exit, &QPushButton::clicked, this, [this] { model_.Exit(Control::Others); });
    // As on Windows, a box set from code runs its click handler too (the tray menu sets them).
    connect(chk_Repeat, &QCheckBox::stateChanged, this, [this] { chk_Repeat_Click(); });
    connect(chk_Shuffle, &QCheckBox::stateChanged, this, [this] { chk_Shuffle_Click(); });
    // textChanged also reports text set from code, not only typing, so filling one of these three
    // boxes with new text runs Text_Change too. The pointer is captured by value because the loop
    // variable changes with each round.
    for (QLineEdit* box : {text_Artist, text_Title, text_Album})
        connect(box, &QLineEdit::textChanged, this, [this, box] { Text_Change(box); });
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1_Timer(); });
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2_Timer(); });
    connect(Timer3, &QTimer::timeout, this, [this] { Timer3_Timer(); });
    // Covers the time when the thumb is not held: Timer2 is then idle although timer2On_ is set,
    // and the tip is refreshed directly. While the thumb is held, the 50 ms ticks do it and this
    // handler stays out. After Form_Unload clears timer2On_ it does nothing.
    connect(sld, &QSlider::valueChanged, this, [this] {
        if (timer2On_ && !Timer2->isActive()) Timer2_Timer();
    });
    Set_Timer2(true);
    Timer3->start();
    connect(Timer5, &QTimer::timeout, this, [this] { Timer5_Timer(); });
    Timer5->start();
    // Unlike the connections above, this handler has no receiver object whose end would drop it,
    // yet it holds a bare pointer to the window. The destructor has to clear it.
    services_.tray.SetHandler([this](platform::ui::TrayIcon::Activation activation,
                                      QPoint cursor) { Subclass1_MsgEvent(activation, cursor); });
    connect(Timer6, &QTimer::timeout, this, [this] { Timer6_Timer(); });
    connect(Timer7, &QTimer::timeout, this, [this] { Timer7_Timer(); });
    app::volume::Connect_Scroll(Slider1, this, [this] { Slider1_Scroll(); });
    app::volume::Connect_Scroll(Slider2, this, [this] { Slider2_Scroll(); });
    Timer6->start();
    Timer7->start();
}

// Turns the left button's press and release on the position slider into the window's own handlers.
// It runs ahead of the slider's handling, so sld_MouseDown is called before the slider has reacted
// to the press.
bool frmMain::eventFilter(QObject* watched, QEvent* event) {
    const bool press = event->type() == QEvent::MouseButtonPress;
    const bool release = event->type() == QEvent::MouseButtonRelease;
    // The event type is tested before the cast, and the order must stay: only a mouse event may be
    // read as a QMouseEvent, and other kinds of event pass through here too.
    if (watched == sld && (press || release) &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        if (press) {
            sld_MouseDown();
        } else {
            // The thumb already stands where the press or the drag put it.
            sld_MouseUp();
            // One release counts both as letting go and as a click, in that order.
            sld_Click();
        }
    }
    // The base class does not consume the event, so the slider still gets it and moves its thumb
    // as usual; returning true here would freeze it for the mouse.
    return QWidget::eventFilter(watched, event);
}

} // namespace tunvera::app::main
