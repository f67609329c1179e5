def main():
    a = {}
    for i in range(100000):
        a["k" + str(i)] = i
    total = 0
    for i in range(100000):
        total = total + a["k" + str(i)]
    return total

print(main())
