"""timeconv on dask: a dask.dataframe Series of inputs converted partition by partition, on whatever
scheduler computes it (threads, processes, or a distributed cluster's workers, which need timeconv
installed too).

>>> import dask.dataframe as dd, pandas as pd, timeconv.dask
>>> texts = dd.from_pandas(pd.Series(["2026-12-23T07:30:00Z", "1930/17.5"]), npartitions=2)
>>> timeconv.dask.parse(texts, fields=["gps_week", "gps_seconds"]).compute()
   gps_week  gps_seconds
0      2450     286218.0
1      1930         17.5
"""
import numpy as np

import timeconv

__all__ = ["parse"]


def _parse_partition(texts, notation, keywords):
    return timeconv.parse(texts, notation, as_frame=True, **keywords)


def parse(column, notation=None, **keywords):
    """parse(column, notation=None, *, near=None, carry=False, fields=None, errors="raise", threads=1)

    timeconv.parse() of a dask.dataframe Series of texts: a dask DataFrame with one column a field
    (as parse(..., as_frame=True) gives them) and the column's index and divisions, computed
    partition by partition where the scheduler runs it. A refused input raises ValueError when the
    partition holding it is computed, naming its place within that partition; errors="coerce" flags
    it in the column "valid" instead.
    """
    if "as_frame" in keywords:
        raise TypeError("timeconv.dask.parse: the result is always a dask DataFrame; as_frame is not taken")
    import pandas

    # The columns and their types, from an empty partition of the column's own index type.
    empty = pandas.Series(np.array([], dtype=object), index=column._meta.index[:0])
    meta = _parse_partition(empty, notation, keywords)
    return column.map_partitions(_parse_partition, notation, keywords, meta=meta)
