#pragma once

#include "Dialog/feedback_record.h"
#include "base/basic_types.h"
#include "rpl/event_stream.h"
#include "rpl/lifetime.h"
#include "ui/widgets/buttons.h"
#include "ui/widgets/custom_text_edit.h"
#include "ui/widgets/rp_widget.h"

#include <QtGui/QFont>
#include <QtGui/QImage>
#include <QtGui/QPalette>
#include <QtWidgets/QLineEdit>

#include <array>

class QHBoxLayout;
class QLabel;
class QVBoxLayout;

namespace Graphics {

// The feedback record's printer and system fields are read on the
// dialogs' floor, which the open-template dialog's empty view shares.
using Dialog::ConnectedPrinterName;
using Dialog::CutSystemDescription;
using Dialog::FeedbackLanguage;
using Dialog::FeedbackNickname;
using Dialog::FeedbackPrinter;
using Dialog::FeedbackSystemDescription;
using Dialog::SetFeedbackPrinterSource;

// The message box's sizes and colours from the record `feedbackMsgEdit`.
[[nodiscard]] Ui::CustomTextEditStyle FeedbackMessageStyle();

// The feedback page of the home page: a message of at most 500 units, a
// contact, up to three pictures and Submit. Submitting uploads the
// pictures, posts the enciphered record and tells the outcome in a toast.
class Feedback final : public Ui::RpWidget {
public:
	// A one-line field whose border follows the pointer and the focus.
	class CustomLineEdit final : public QLineEdit {
	public:
		explicit CustomLineEdit(QWidget *parent);

	protected:
		void enterEvent(QEvent *e) override;
		void leaveEvent(QEvent *e) override;

	private:
		void applySheet(const QString &sheet);
		[[nodiscard]] QString textColor() const;

	};

	// One picture: a grey square with its thumbnail and a delete button
	// over the upper right corner.
	class CustomImageView final : public QWidget {
	public:
		CustomImageView(
			const QImage &image,
			const QString &path,
			QWidget *parent);
		~CustomImageView();

		[[nodiscard]] const QString &path() const {
			return _path;
		}
		[[nodiscard]] rpl::producer<> removeRequests() const {
			return _removeRequests.events();
		}
		[[nodiscard]] QLabel *thumbnail() const {
			return _thumbnail;
		}
		[[nodiscard]] Ui::IconButton *deleteButton() const {
			return _delete.data();
		}

	protected:
		void resizeEvent(QResizeEvent *e) override;

	private:
		QString _path;
		QLabel *_thumbnail = nullptr;
		object_ptr<Ui::IconButton> _delete;
		rpl::event_stream<> _removeRequests;

	};

	explicit Feedback(QWidget *parent);
	~Feedback();

	// Refills the contact from the signed-in user; the message and the
	// pictures stay.
	void setUserText();
	void addSelectedImage();
	void removeAllImages();
	void submit();

	[[nodiscard]] Ui::CustomTextEdit *messageEdit() const {
		return _message.data();
	}
	[[nodiscard]] CustomLineEdit *contactEdit() const {
		return _contact.data();
	}
	[[nodiscard]] Ui::PushButton *submitButton() const {
		return _submit.data();
	}
	[[nodiscard]] Ui::IconButton *addImageButton() const {
		return _addImage.data();
	}
	// The picture tiles of the row, left to right.
	[[nodiscard]] std::vector<CustomImageView*> imageViews() const;

private:
	struct Upload {
		QString key;
		QString path;
	};

	void updateSubmitEnabled();
	[[nodiscard]] QStringList uploadImages(std::vector<Upload> uploads);
	[[nodiscard]] QByteArray record(const QString &images) const;
	void showToast(const QString &text, int kind);

	QFont _captionFont;
	QPalette _captionPalette;
	QLabel *_messageCaption = nullptr;
	QLabel *_contactCaption = nullptr;
	QLabel *_imagesCaption = nullptr;
	object_ptr<Ui::PushButton> _submit;
	object_ptr<Ui::IconButton> _addImage;
	object_ptr<Ui::CustomTextEdit> _message;
	object_ptr<CustomLineEdit> _contact;
	QHBoxLayout *_imageRow = nullptr;
	QVBoxLayout *_column = nullptr;
	rpl::lifetime _lifetime;

};

} // namespace Graphics
