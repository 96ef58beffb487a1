// The document of a help window: it holds nothing; its caption is the topic's.
#pragma once

#include "app/document_base.h"
#include "app/help_topics.h"

class CKelvorPCHtmlDoc : public CDocumentBase {
public:
    explicit CKelvorPCHtmlDoc(int topicKey) : m_topicKey(topicKey) {}
    bool Serialize(CArchive&) override { return true; }
    //! The topic's caption, whatever title is passed.
    void SetTitle(const QString&) override {
        CDocumentBase::SetTitle(help::TopicCaption(m_topicKey));
    }
    int TopicKey() const { return m_topicKey; }

private:
    int m_topicKey;
};
