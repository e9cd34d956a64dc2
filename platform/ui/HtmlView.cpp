/*
 * Wraps a Qt text browser and keeps its own list of opened paths as the history. Clicks in the
 * widget arrive at FollowLink, which scrolls, hands the link to the desktop or calls Open. Open
 * and Back both display through Load, then raise OnPageChange; Load itself never touches the
 * history.
 */
#include "platform/ui/HtmlView.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTextBrowser>
#include <QTextDocument>
#include <QUrl>

#include "platform/ui/private/QtSupport.h"

namespace ui {

namespace {

class HtmlViewWidget : public detail::Peer<QTextBrowser> {
 public:
  explicit HtmlViewWidget(THtmlView* view) : Peer<QTextBrowser>(view) {
    // Links are the control's to follow, so that its history is the model.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    QObject::connect(this, &QTextBrowser::anchorClicked, [view](const QUrl& url) {
      detail::Barrier([&] { view->FollowLink(detail::FromQ(url.toString())); });
    });
  }
};

bool IsHtml(const QString& path) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  return suffix == "html" || suffix == "htm";
}

}  // namespace

THtmlView::THtmlView(TComponent* owner) : TWinControl(owner) {
  tabStop_ = true;
  color_ = clWindow;
  width_ = 400;
  height_ = 300;
  AttachWidget(new HtmlViewWidget(this));
}

THtmlView::~THtmlView() = default;

// An unreadable file returns before the browser or the title changes, which lets Open fail with
// the old page intact.
bool THtmlView::Load(const AnsiString& path) {
  const QString file = detail::ToQ(path);
  QFile in(file);
  if (!in.open(QIODevice::ReadOnly)) return false;
  const QByteArray bytes = in.readAll();
  auto* browser = static_cast<HtmlViewWidget*>(widget_);
  QTextDocument* document = browser->document();
  // Relative links, the style sheet and pictures resolve from its folder.
  document->setBaseUrl(QUrl::fromLocalFile(QFileInfo(file).absolutePath() + "/"));
  if (IsHtml(file)) {
    browser->setHtml(QString::fromUtf8(bytes));
    // The title exists only after setHtml has parsed the page, so it is read afterwards.
    title_ = detail::FromQ(document->metaInformation(QTextDocument::DocumentTitle).trimmed());
  } else {
    // The program's documents are UTF-8 or plain ASCII; anything else
    // reads as code page 1252.
    QString text = QString::fromUtf8(bytes);
    // Bytes that are not valid UTF-8 decode to the replacement character: a lone 0xE9 triggers the
    // second reading and comes out as "é".
    if (text.contains(QChar::ReplacementCharacter))
      text = detail::ToQ(std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
    browser->setPlainText(text);
    title_.clear();
  }
  if (title_.empty()) title_ = detail::FromQ(QFileInfo(file).fileName());
  return true;
}

bool THtmlView::Open(const AnsiString& path) {
  if (!Load(path)) return false;
  history_.push_back(path);
  OnPageChange(this);
  return true;
}

void THtmlView::FollowLink(const AnsiString& href) {
  const QUrl link(detail::ToQ(href));
  auto* browser = static_cast<HtmlViewWidget*>(widget_);
  // "#place" has no path, so it scrolls within the page and adds no history entry.
  if (link.isRelative() && link.path().isEmpty()) {
    if (link.hasFragment()) browser->scrollToAnchor(link.fragment());
    return;
  }
  if (!link.isRelative() && !link.isLocalFile()) {
    // Off the machine: the desktop's opener, with an argument vector.
    QProcess::startDetached(QStringLiteral("xdg-open"), {link.toString()});
    return;
  }
  // The trailing slash makes the folder the base: from "/help/a.html", "sub/b.html" resolves to
  // "/help/sub/b.html". Without it, "help" would be replaced as the last segment.
  const QString base = QFileInfo(detail::ToQ(Page())).absolutePath() + "/";
  const QUrl target = QUrl::fromLocalFile(base).resolved(link);
  if (!Open(detail::FromQ(target.toLocalFile()))) return;
  if (link.hasFragment()) browser->scrollToAnchor(link.fragment());
}

void THtmlView::Back() {
  if (!CanGoBack()) return;
  // The last entry is the page shown, so [a, b, c] becomes [a, b] and b is loaded. Calling Open
  // here would push b a second time.
  history_.pop_back();
  Load(history_.back());
  OnPageChange(this);
}

AnsiString THtmlView::PlainText() const {
  return detail::FromQ(static_cast<HtmlViewWidget*>(widget_)->toPlainText());
}

}  // namespace ui
