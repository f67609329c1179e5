items = {}


def swap(i, j):
    t = items[i]
    items[i] = items[j]
    items[j] = t


def quicksort(lo, hi):
    while lo < hi:
        pivot = items[(lo + hi) // 2][0]
        i, j = lo, hi
        while i <= j:
            while items[i][0] < pivot:
                i += 1
            while items[j][0] > pivot:
                j -= 1
            if i <= j:
                swap(i, j)
                i += 1
                j -= 1
        if j - lo < hi - i:
            quicksort(lo, j)
            lo = i
        else:
            quicksort(i, hi)
            hi = j


def main():
    seed = 12345
    for i in range(200000):
        seed = (seed * 1103 + 12345) % 1000003
        items[i] = [seed, i]
    quicksort(0, 199999)
    check = 0
    for i in range(0, 200000, 1000):
        check = (check + items[i][0] * 7 + items[i][1]) % 1000000007
    return check


print(main())
