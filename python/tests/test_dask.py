"""timeconv.dask.parse on a distributed cluster of four worker processes: 10^7 rows in 16
partitions, each made and converted on a worker, give exactly the rows one process gets from the
same texts, with the column's index; and the result's columns and types are known before any
partition is computed."""
import sys

import cloudpickle  # with Debian's python3-dask and python3-distributed, which ci/deps.sh installs
import dask.dataframe as dd
import distributed
import numpy as np
import pandas as pd
import pytest

import timeconv
import timeconv.dask

pytestmark = pytest.mark.filterwarnings("ignore:make_current is deprecated:DeprecationWarning")

ROWS = 10_000_000
PARTITIONS = 16
FIELDS = ["gps_week", "gps_seconds", "utc", "datetime64"]
WEEK_MS = 604_800_000


def partition_texts(k):
    """Partition k of the column: ISO 8601 texts of random instants from 1980 to 2030, every 9973rd
    one refused (a comma for the point), indexed by row number from the end down."""
    n = ROWS // PARTITIONS
    ms = np.random.default_rng(k).integers(0, 1_577_000_000_000, n)
    texts = timeconv.from_gps(ms // WEEK_MS, (ms % WEEK_MS) / 1000, fields=["utc"])["utc"].astype(object)
    texts[k % 7 :: 9973] = "2026-12-23T07:30:00,5Z"
    return pd.Series(texts, index=pd.RangeIndex(ROWS - k * n, ROWS - (k + 1) * n, -1), name="when")


def one_process(k):
    return timeconv.parse(partition_texts(k), None, fields=FIELDS, errors="coerce", as_frame=True)


@pytest.fixture(scope="module")
def client():
    # The workers get this module's functions by value: they cannot import the tests.
    cloudpickle.register_pickle_by_value(sys.modules[__name__])
    cluster = distributed.LocalCluster(n_workers=4, threads_per_worker=1, processes=True, dashboard_address=None,
                                       memory_limit=0, silence_logs=40)
    with distributed.Client(cluster) as c:
        yield c
    cluster.close()
    cloudpickle.unregister_pickle_by_value(sys.modules[__name__])


def test_a_cluster_gives_the_rows_of_one_process(client):
    column = dd.from_map(partition_texts, range(PARTITIONS))
    result = timeconv.dask.parse(column, fields=FIELDS, errors="coerce")
    assert list(result.columns) == FIELDS + ["valid"] and result.npartitions == PARTITIONS
    assert result.dtypes.tolist() == [np.int64, np.float64, object, np.dtype("M8[ns]"), bool]
    parts = result.to_delayed()
    rows = 0
    for first in range(0, PARTITIONS, 4):  # four partitions at a time, so that memory stays bounded
        futures = client.compute(parts[first : first + 4])
        for k, future in zip(range(first, first + 4), futures):
            got = future.result()
            pd.testing.assert_frame_equal(got, one_process(k), check_exact=True)
            rows += len(got)
            assert (~got["valid"]).sum() == len(range(k % 7, len(got), 9973))
        del futures
    assert rows == ROWS


def test_refusals_raise_and_keywords_reach_the_partitions(client):
    texts = pd.Series(["1930/17.5", "2450/286218", "2450/0,5", "1930/17"], index=[4, 3, 2, 1])
    column = dd.from_pandas(texts, npartitions=2, sort=False)
    with pytest.raises(ValueError, match='element 0 "2450/0,5": has text after the seconds'):
        timeconv.dask.parse(column).compute()
    near = timeconv.dask.parse(dd.from_pandas(pd.Series(["402/286218"]), npartitions=1), "gps-week",
                               near="2026-12-01", fields=["gps_week"]).compute()
    assert near["gps_week"].tolist() == [2450]
    with pytest.raises(TypeError, match="as_frame is not taken"):
        timeconv.dask.parse(column, as_frame=True)
