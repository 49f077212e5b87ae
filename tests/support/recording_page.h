#pragma once

#include "RightBar/excel.h"
#include "RightBar/page.h"
#include "RightBar/right_bar.h"
#include "RightBar/serial_number.h"

#include <QtCore/QString>

#include <string>
#include <vector>

namespace Tests {

using RightBar::PageType;

// What the pages of a panel were told, in order: "<type> bind <count>",
// "<type> on", "<type> off", "<type> undo <id> <action>",
// "<type> check <text>".
inline std::vector<std::string> Calls;

inline void Record(int type, const std::string &what) {
	Calls.push_back(std::to_string(type) + ' ' + what);
}

// A page of any type that records what the panel tells it, and whether a
// host holds it.
class FixturePage final : public RightBar::Page {
public:
	FixturePage(QWidget *parent, PageType type, int height = 0)
	: Page(parent)
	, _type(type)
	, _height(height) {
	}

	PageType type() const override {
		return _type;
	}
	void bind(QList<QGraphicsItem*> items) override {
		Record(_type, "bind " + std::to_string(items.size()));
	}
	void onSelectChanged(bool selected) override {
		Record(_type, selected ? "on" : "off");
	}
	void onUndoCommand(
			int id,
			Graphics::Item::Command::Action action) override {
		Record(
			_type,
			"undo " + std::to_string(id) + ' ' + std::to_string(int(action)));
	}
	void setExcelParent(RightBar::Excel *parent) override {
		excelParent = parent;
	}
	void setSerialNumberParent(RightBar::SerialNumber *parent) override {
		serialParent = parent;
	}
	int resizeHeight() override {
		return _height;
	}
	void checkEditText(const QString &text) override {
		Record(_type, "check " + text.toStdString());
	}

	RightBar::Excel *excelParent = nullptr;
	RightBar::SerialNumber *serialParent = nullptr;

private:
	PageType _type;
	int _height = 0;

};

// The host pages as the panel builds them, recording their calls too.
template <typename Host>
class RecordingHost final : public Host {
public:
	using Host::Host;

	void bind(QList<QGraphicsItem*> items) override {
		Host::bind(items);
		Record(Host::type(), "bind " + std::to_string(items.size()));
	}
	void onSelectChanged(bool selected) override {
		Record(Host::type(), selected ? "on" : "off");
	}

};

// Registers recording pages for every page type but the label
// information page, for the panels built from now on; the returned guard
// removes them.
class RecordingPages final {
public:
	explicit RecordingPages(int height = 40)
	: RecordingPages(AllTypes(), height) {
	}
	// Only for `types`; the panel builds its own pages of the others.
	RecordingPages(std::vector<int> types, int height)
	: _types(std::move(types)) {
		for (const auto type : _types) {
			RightBar::RegisterPageFactory(RightBar::PageType(type), [=](
					gsl::not_null<RightBar::RightBar*> panel)
					-> RightBar::Page* {
				if (type == RightBar::ExcelPage) {
					return new RecordingHost<RightBar::Excel>(panel, panel);
				} else if (type == RightBar::SerialNumberPage) {
					return new RecordingHost<RightBar::SerialNumber>(
						panel,
						panel);
				}
				return new FixturePage(panel, RightBar::PageType(type), height);
			});
		}
	}
	RecordingPages(const RecordingPages &other) = delete;
	RecordingPages &operator=(const RecordingPages &other) = delete;
	~RecordingPages() {
		for (const auto type : _types) {
			RightBar::RegisterPageFactory(RightBar::PageType(type), nullptr);
		}
	}

private:
	[[nodiscard]] static std::vector<int> AllTypes() {
		auto result = std::vector<int>();
		for (auto type = 1; type != RightBar::kPageTypeCount; ++type) {
			result.push_back(type);
		}
		return result;
	}

	std::vector<int> _types;

};

} // namespace Tests
