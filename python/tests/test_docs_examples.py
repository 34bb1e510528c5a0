"""The Python sessions of docs/python.md (its ```python blocks of >>> lines, each a session of its
own), run again and compared with what they show (... stands for any text)."""
import doctest
import os
import re

DOCS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "docs", "python.md")


def test_the_sessions_print_what_they_show():
    with open(DOCS, encoding="utf-8") as f:
        blocks = re.findall(r"```python\n(.*?)```", f.read(), re.S)
    assert blocks
    parser = doctest.DocTestParser()
    runner = doctest.DocTestRunner(optionflags=doctest.ELLIPSIS | doctest.NORMALIZE_WHITESPACE)
    for i, block in enumerate(blocks):
        runner.run(parser.get_doctest(block, {}, f"docs/python.md block {i + 1}", DOCS, 0))
    assert runner.summarize(verbose=False).failed == 0
