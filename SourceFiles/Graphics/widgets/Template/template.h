#pragma once

#include "Graphics/document/label_document.h"
#include "base/basic_types.h"
#include "base/json.h"
#include "core/core_label.h"
#include "core/storage_kind.h"
#include "rpl/event_stream.h"

#include <QtCore/QRectF>
#include <QtCore/QSizeF>
#include <QtCore/QString>

#include <memory>
#include <optional>
#include <utility>

namespace Graphics {

// The label stock of one open label, shared by the scene, its view and the
// dialogs that render it: a change made through one holder is seen by all.
// Lengths are millimetres; rect() converts them to dots.
class Template final {
public:
	Template(
		const QString &name,
		const Core::Label &label,
		Direction direction);

	// The bound stock record, its name, its direction and its size in
	// millimetres.
	[[nodiscard]] const Core::Label &label() const {
		return _impl->_label;
	}
	[[nodiscard]] const QString &name() const {
		return _impl->_name;
	}
	[[nodiscard]] Direction direction() const {
		return _impl->_direction;
	}
	[[nodiscard]] QSizeF size() const {
		return _impl->size();
	}
	void setName(const QString &name) {
		_impl->_name = name;
	}
	// The document file on this computer that holds the template.
	[[nodiscard]] const QString &documentPath() const {
		return _impl->localDocumentPath;
	}
	void setDocumentPath(const QString &path) {
		_impl->localDocumentPath = path;
	}
	// The name shown for the template: the record's, else its own.
	[[nodiscard]] QString shownName() const;
	// Replaces the bound record; with `notify` the holders are told.
	void bindLabel(const Core::Label &label, bool notify) {
		_impl->bindLabel(label, notify);
	}
	// The record's length lock, without notice.
	void setLengthLock(int locked) {
		_impl->_label.isLockLabel = locked;
	}
	// Names the template in its record, without notice.
	void setTemplateName(const QString &name) {
		_impl->_label.templateName = name;
	}

	// Every size the stock is told to take, every change of its record,
	// of its stock name, and every record bound with notice.
	[[nodiscard]] rpl::producer<QSizeF> sizeChanges() const {
		return _impl->_sizeChanged.events();
	}
	[[nodiscard]] rpl::producer<> labelChanges() const {
		return _impl->_labelChanged.events();
	}
	[[nodiscard]] rpl::producer<> labelNameChanges() const {
		return _impl->_labelNameChanged.events();
	}
	[[nodiscard]] rpl::producer<Core::Label> labelBinds() const {
		return _impl->_labelBound.events();
	}
	[[nodiscard]] rpl::producer<Direction> directionChanges() const {
		return _impl->_directionChanged.events();
	}
	// The stock is turned to `direction`; the holders are told.
	void turn(Direction direction) {
		_impl->_direction = direction;
		_impl->_directionChanged.fire_copy(direction);
	}
	// The stock takes `size`: its record changes, then the holders are
	// told the size.
	void resize(QSizeF size);
	// The record already took a new length (an adaptive label followed
	// its elements): the holders are told `size`.
	void tellResized(QSizeF size) {
		_impl->_sizeChanged.fire_copy(size);
	}

	// The printable area in pixels at `dpi`, at the origin; margins larger
	// than the label give negative sizes.
	[[nodiscard]] QRectF rect(int dpi) const;
	// The default width of a new shape element.
	[[nodiscard]] int elementWidth() const;

	// Reads the header of a template document. Empty for an empty or
	// malformed text, a root that is no object or has no "size", and a
	// size beyond any real stock. The stock is taken from this computer's
	// label table; when that has no row, takeUnknownStock() tells it and the
	// document keeps its own values until lookUpServerStock() answers.
	// The id "0" is shared by every stock made without one: it is never
	// looked up in the table.
	// What was broken in a document that gives nothing, as
	// LabelDocument::Parse tells it, goes to `failure`.
	[[nodiscard]] static auto loadFromJson(
		const QString &name,
		const QString &text,
		LabelDocument::Failure *failure = nullptr)
	-> std::optional<std::pair<std::shared_ptr<Template>, json11::Json>>;
	// The stock of `document` with its direction: what a preview or a
	// print page of the document is laid on.
	[[nodiscard]] static std::shared_ptr<Template> fromDocument(
		const LabelDocument &document);

	// Why a read document is not opened: it holds a text longer than
	// a text may be (Util::kMaxTextLength). Empty when every text fits.
	[[nodiscard]] static QString longTextRefusal(
		const json11::Json &document);

	// Asks the server for the stock of `label` without waiting. `done`
	// runs once on the main thread, with the server's stock when it
	// answered with one, else with nothing.
	static void lookUpServerStock(
		const Core::Label &label,
		Fn<void(std::optional<Core::Label>)> done);
	// Copies the fields the server decides into `label`.
	static void takeServerStock(Core::Label &label, const Core::Label &stock);

	// The page direction: a turned page swaps the canvas's sides.
	[[nodiscard]] Direction pageDirection() const {
		return _pageDirection;
	}
	void setPageDirection(Direction direction) {
		_pageDirection = direction;
	}

	// Where the template is stored: an id below 1 names none.
	[[nodiscard]] int templateId() const {
		return _templateId;
	}
	[[nodiscard]] StorageKind storageKind() const {
		return _storageKind;
	}
	// The user id of the account whose cloud holds the template, 0 when
	// none does: only that account's session may save over it.
	[[nodiscard]] int cloudOwnerId() const {
		return _cloudOwnerId;
	}
	void setTemplateId(int id) {
		_templateId = id;
	}
	void setStorageKind(StorageKind kind) {
		_storageKind = kind;
	}
	// Kept in this computer's templateRecord row `id`.
	void markStoredLocally(int id);
	// Kept on the server as `id`, in the cloud of the account `ownerId`.
	void markStoredInCloud(int id, int ownerId);
	// Opened from the administration grid's template `id`.
	void markAdministered(int id);
	// Opened from `kind`; `ownerId` is the account whose cloud holds it,
	// 0 for none.
	void markOpenedFrom(StorageKind kind, int ownerId);

	// The server record (an industry template, a print record) the
	// template was opened from, 0 for none.
	[[nodiscard]] int recordId() const {
		return _recordId;
	}
	void setRecordId(int id) {
		_recordId = id;
	}
	// The file the template was opened from.
	[[nodiscard]] const QString &linkedFilePath() const {
		return _linkedFilePath;
	}
	void setLinkedFilePath(const QString &path) {
		_linkedFilePath = path;
	}
	// The label type of the document the template was read from.
	[[nodiscard]] int editorType() const {
		return _editorType;
	}
	// True once for a template read from a document whose stock this
	// computer does not know: the caller then asks the server.
	[[nodiscard]] bool takeUnknownStock();

	// A full copy on a data object of its own, holders not included.
	[[nodiscard]] std::shared_ptr<Template> copy() const;

private:
	class Impl final {
	public:
		Impl(
			const QString &name,
			const Core::Label &label,
			const Direction &direction);
		~Impl();

		// Replaces the bound record; with `notify` the holders are told.
		void bindLabel(const Core::Label &label, bool notify);
		[[nodiscard]] QSizeF size() const;

		Direction _direction = Direction::Normal;
		QString _name;
		rpl::event_stream<Direction> _directionChanged;
		rpl::event_stream<QSizeF> _sizeChanged;
		rpl::event_stream<> _labelChanged;
		rpl::event_stream<Core::Label> _labelBound;
		rpl::event_stream<> _labelNameChanged;
		Core::Label _label;

		// The document file on this computer that holds the template.
		QString localDocumentPath;

	};

	std::unique_ptr<Impl> _impl;
	Direction _pageDirection = Direction::Normal;
	int _templateId = 0;
	StorageKind _storageKind = StorageKind::Unsaved;
	int _cloudOwnerId = 0;
	int _recordId = 0;
	QString _linkedFilePath;
	int _editorType = 0;
	bool _stockUnknown = false;

};

} // namespace Graphics
